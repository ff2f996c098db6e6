-- A manager table whose GetInstance returns one shared instance. Instances keep what the
-- native side sent them in `received` (name and arguments of each call), newest last.
local function Singleton(name)
  local class = { __name = name }
  class.__index = class
  local instance

  function class:GetInstance()
    if not instance then
      instance = setmetatable({ received = {} }, class)
      if instance.OnCreate then instance:OnCreate() end
    end
    return instance
  end

  -- Drops the instance, so the next GetInstance starts afresh.
  function class:Reset()
    instance = nil
  end

  function class:Record(call, ...)
    local entry = table.pack(...)
    entry.call = call
    self.received[#self.received + 1] = entry
    return entry
  end

  return class
end

return Singleton
