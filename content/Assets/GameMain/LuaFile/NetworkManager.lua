-- Receives every server item the native packet dispatcher hands over: {tag, JSON text}.
local Singleton = require "Singleton"
local json = require "rapidjson"

NetworkManager = Singleton("NetworkManager")

function NetworkManager:OnCreate()
  self.handlers = {}
end

-- fn(data) for items of one tag.
function NetworkManager:AddHandler(tag, fn) self.handlers[tag] = fn end

function NetworkManager:DispatchNetworkEvent(args)
  local tag, text = args[1], args[2]
  local data = type(text) == "string" and json.decode(text) or nil
  self:Record("DispatchNetworkEvent", tag, text)
  local fn = self.handlers[tag]
  if fn then fn(data) end
end

return NetworkManager
