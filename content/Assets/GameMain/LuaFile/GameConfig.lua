-- Configuration values the scripts keep for themselves, by view and key (the native code asks
-- for some of them, such as the trial experience pool's maximum).
local Singleton = require "Singleton"

GameConfig = Singleton("GameConfig")

local views = {
  parameters = {
    Active_Tower_MaxExp = 200,
  },
}

function GameConfig:GetConfig(view, key)
  local rows = views[view]
  if rows == nil then return nil end
  return rows[key]
end

return GameConfig
