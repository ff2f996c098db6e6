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

-- Staging on the world map: a lone hero, a copy of troop slot 1 and a monster on the cells of
-- p, then the player's main city. Returns the entity ids and the appearance effects' ids.
function TutorialManager:StageScenario(p)
  local entity = CS.GameEntry.Entity
  local ext = CS.EntityExtension
  local s = {}
  s.hero, s.heroEff = ext.ShowTroopHeroEntityByTutorial(entity, p.heroTid, p.heroPos, false, nil, true)
  s.copy, s.copyEff = entity:ShowMyTroopEntityByTutorial(2, p.copyPos, nil, true)
  s.monster = ext.ShowMonsterEntityByTutorial(entity, p.monsterId, p.teamId, p.monsterPos)
  ext.TryShowMainCity(entity)
  self.staged = s
  return s
end

-- The staged copy moves to a battle tie at pos.
function TutorialManager:MoveStagedCopy(pos)
  CS.EntityExtension.SetHeroEntityStatusByTutorial(CS.GameEntry.Entity, self.staged.copy, pos, 7, 0)
end

-- Every staged troop and monster removed.
function TutorialManager:RemoveStaged()
  local entity = CS.GameEntry.Entity
  for _, id in ipairs({self.staged.hero, self.staged.copy, self.staged.monster}) do
    entity:DestroyEntityByTutorial(id)
  end
  self.staged = nil
end

return TutorialManager
