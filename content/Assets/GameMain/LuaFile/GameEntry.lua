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
require "GameScene"

local GameEntry = { calls = {}, frames = 0, fixedSteps = 0, lateFrames = 0 }

local function record(name) GameEntry.calls[#GameEntry.calls + 1] = name end

-- The quality level the native side last announced.
function GameEntry.OnQualityChanged(sender, e) GameEntry.qualityLevel = e.QualityLevel end

-- What the scripts take from the native side when they start: the platform, the Lua type
-- names of the screen exports, and the quality events (once the event service is up).
local function ReadNative()
  GameEntry.platform = CS.LuaHelper.GetCurrentPlatform()
  GameEntry.typeNames = CS.LuaHelper.LuaTypeNameList
  local bus = CS.GameEntry.Event
  if bus and not GameEntry.listening then
    bus:Subscribe(CS.QualityChangedEventArgs.EventId, GameEntry.OnQualityChanged)
    GameEntry.listening = bus
  end
end

local function StopListening()
  local bus, id = GameEntry.listening, CS.QualityChangedEventArgs.EventId
  if bus and not CS.EngineObjectExtension.IsNull(bus) and bus:Check(id, GameEntry.OnQualityChanged) then
    bus:Unsubscribe(id, GameEntry.OnQualityChanged)
  end
  GameEntry.listening = nil
end

function GameEntry.Start() record("Start") ReadNative() end
function GameEntry.Restart() record("Restart") ReadNative() end
function GameEntry.Relogin() record("Relogin") StopListening() end
function GameEntry.Destroy() record("Destroy") StopListening() end

function Update(deltaTime, unscaledDeltaTime)
  GameEntry.frames = GameEntry.frames + 1
  GameEntry.lastDeltaTime = deltaTime
  GameEntry.lastUnscaledDeltaTime = unscaledDeltaTime
end

function LateUpdate() GameEntry.lateFrames = GameEntry.lateFrames + 1 end
function FixedUpdate(step) GameEntry.fixedSteps = GameEntry.fixedSteps + 1 GameEntry.lastStep = step end

return GameEntry
