-- The Lua side of the world-map screen. The map screen itself is not built here: the manager
-- records every call the native scene makes (name and arguments) in `received`, newest last.
local Singleton = require "Singleton"

GameScene = Singleton("GameScene")

function GameScene:Init() self:Record("Init") end
function GameScene:Dispose() self:Record("Dispose") end
function GameScene:SetScrollValue(amount, x, y) self:Record("SetScrollValue", amount, x, y) end
function GameScene:SetMouseMove(x, y, column, row) self:Record("SetMouseMove", x, y, column, row) end
function GameScene:OnUpDateServerView(column, row, view) self:Record("OnUpDateServerView", column, row, view) end
function GameScene:OnScreenClick(x, y) self:Record("OnScreenClick", x, y) end
function GameScene:OnCameraDis(distance, column, row) self:Record("OnCameraDis", distance, column, row) end

return GameScene
