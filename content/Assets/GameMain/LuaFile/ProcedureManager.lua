-- The Lua side of the game's phases: follows the native phase changes.
local Singleton = require "Singleton"

ProcedureManager = Singleton("ProcedureManager")

function ProcedureManager:OnInit() self:Record("OnInit") end
function ProcedureManager:OnEnter() self:Record("OnEnter") end
function ProcedureManager:OnUpdate() end
function ProcedureManager:OnLeave() self:Record("OnLeave") end
function ProcedureManager:ReceivePacket(pack) self:Record("ReceivePacket", pack) end

-- (name, common procedure) or (name, scene id, entering phase, cell id).
function ProcedureManager:ChangeState(name, ...)
  self:Record("ChangeState", name, ...)
  self.current = name
end

return ProcedureManager
