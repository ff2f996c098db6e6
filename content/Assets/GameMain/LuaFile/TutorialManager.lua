-- Tutorial progress: completed steps per tutorial id.
local Singleton = require "Singleton"

TutorialManager = Singleton("TutorialManager")

function TutorialManager:OnCreate() self.completed = {} end

function TutorialManager:CompleteStep(id, step)
  self.completed[id] = math.max(self.completed[id] or 0, step)
end

function TutorialManager:IsTutorialStepCompleted(id, step)
  self:Record("IsTutorialStepCompleted", id, step)
  return (self.completed[id] or 0) >= step
end

return TutorialManager
