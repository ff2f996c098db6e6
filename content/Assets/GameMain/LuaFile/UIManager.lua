-- The Lua UI manager: a stack of screens per layer. Screens themselves are not drawn here;
-- the manager keeps what was pushed, shown and broadcast.
local Singleton = require "Singleton"

UILayers = { SCENE = 1, NORMAL = 2, POPUP = 3, SYSTEM = 4, TIPS = 5, MAP = 6 }
UIEventTypes = { MOUSE_DOWN_NO_IGNORE_UI = "MOUSE_DOWN_NO_IGNORE_UI", CLICK_TEXT_LINK = "CLICK_TEXT_LINK" }

UIManager = Singleton("UIManager")

function UIManager:OnCreate()
  self.layers = {}
  self.listeners = {}
end

function UIManager:Push(layer, name, ...)
  self:Record("Push", layer, name, ...)
  local stack = self.layers[layer] or {}
  self.layers[layer] = stack
  stack[#stack + 1] = name
end

-- name, when given, is recorded with the layer.
function UIManager:Pop(layer, name)
  self:Record("Pop", layer, name)
  local stack = self.layers[layer]
  if stack and #stack > 0 then return table.remove(stack) end
end

function UIManager:Top(layer)
  local stack = self.layers[layer]
  return stack and stack[#stack]
end

function UIManager:Show(name, ...) self:Record("Show", name, ...) end
function UIManager:ClearAllUI() self:Record("ClearAllUI") self.layers = {} end
function UIManager:CloseManualForName(name) self:Record("CloseManualForName", name) end
function UIManager:SetActiveManual(name, active) self:Record("SetActiveManual", name, active) end
function UIManager:OpenOrCloseUI(name, ...) self:Record("OpenOrCloseUI", name, ...) end
function UIManager:ShowRecordUI() self:Record("ShowRecordUI") end

-- Listeners of broadcasts: fn(eventName, ...).
function UIManager:AddListener(eventName, fn)
  local list = self.listeners[eventName] or {}
  self.listeners[eventName] = list
  list[#list + 1] = fn
end

function UIManager:Broadcast(eventName, ...)
  self:Record("Broadcast", eventName, ...)
  for _, fn in ipairs(self.listeners[eventName] or {}) do fn(eventName, ...) end
end

return UIManager
