-- Which game functions the player has unlocked, by function id.
local Singleton = require "Singleton"

FuncUnlockManager = Singleton("FuncUnlockManager")

function FuncUnlockManager:OnCreate() self.unlocked = {} end
function FuncUnlockManager:Unlock(id) self.unlocked[id] = true end

-- A widget hands over the node of a locked function ({id, node}); the manager owns its
-- visibility from then on.
function FuncUnlockManager:Cs_RegisterLockFunc(args)
  self:Record("Cs_RegisterLockFunc", args[1], args[2])
end

function FuncUnlockManager:Cs_UnregisterLockFunc(args)
  self:Record("Cs_UnregisterLockFunc", args[1], args[2])
end

function FuncUnlockManager:IsFuncUnlock(id)
  self:Record("IsFuncUnlock", id)
  return self.unlocked[id] == true
end

return FuncUnlockManager
