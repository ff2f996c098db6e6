-- The entry module: loads the managers and answers the host's lifecycle calls.
require "UIManager"
require "TipsManager"
require "LocalizationManager"
require "NetworkManager"
require "ProcedureManager"
require "TutorialManager"
require "FuncUnlockManager"
require "GameConfig"
require "UIHelper"

local GameEntry = { calls = {}, frames = 0, fixedSteps = 0, lateFrames = 0 }

local function record(name) GameEntry.calls[#GameEntry.calls + 1] = name end

function GameEntry.Start() record("Start") end
function GameEntry.Restart() record("Restart") end
function GameEntry.Relogin() record("Relogin") end
function GameEntry.Destroy() record("Destroy") end

function Update(deltaTime, unscaledDeltaTime)
  GameEntry.frames = GameEntry.frames + 1
  GameEntry.lastDeltaTime = deltaTime
  GameEntry.lastUnscaledDeltaTime = unscaledDeltaTime
end

function LateUpdate() GameEntry.lateFrames = GameEntry.lateFrames + 1 end
function FixedUpdate(step) GameEntry.fixedSteps = GameEntry.fixedSteps + 1 GameEntry.lastStep = step end

return GameEntry
