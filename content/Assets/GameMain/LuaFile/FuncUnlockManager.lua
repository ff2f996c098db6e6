-- Which game functions the player has unlocked, by function id.
local Singleton = require "Singleton"

FuncUnlockManager = Singleton("FuncUnlockManager")

function FuncUnlockManager:OnCreate() self.unlocked = {} end
function FuncUnlockManager:Unlock(id) self.unlocked[id] = true end

function FuncUnlockManager:IsFuncUnlock(id)
  self:Record("IsFuncUnlock", id)
  return self.unlocked[id] == true
end

return FuncUnlockManager
