-- Localised texts by key for the current language. Parameters replace {0}, {1}, {2}.
local Singleton = require "Singleton"

LocalizationManager = Singleton("LocalizationManager")

local languages = {
  en_US = {
    loading_loading = "Loading...",
    common_confirm = "Confirm",
    common_cancel = "Cancel",
    password_incorrect = "Please enter your password",
    name_not_available = "This name is not available",
    Server_tips_1 = "Please log in first",
    territory_tile_level = "Lv.{0} {1}",
    network_error = "Network error ({0})",
    window_btn_confirm = "OK",
    reconnect_btn_retry = "Retry",
    reconnect_btn_return = "Back to login",
    reconnect_window_link_fail = "The server is closed. Please log in again later.",
    reconnect_window_log_otherarea = "Your account has logged in somewhere else.",
    reconnect_window_network_unstable = "The network is unstable. Try to connect again?",
    reconnect_window_link_cannot = "Can not connect to the server. Try again?",
    reconnect_window_network_unavailability = "The network is unavailable. Please check your connection.",
    CADPA_time_alter = "You have reached today's play-time limit.",
    map_load_failed = "The world map could not be loaded.",
    reconnect_title_notice = "Notice",
    CADPA_intru = "This game is for players aged 16 and over; play 'within reason'.",
  },
  zh_CN = {
    loading_loading = "加载中...",
    common_confirm = "确定",
    common_cancel = "取消",
  },
}

function LocalizationManager:OnCreate()
  self.language = "en_US"
end

function LocalizationManager:IsLoadDone() return true end
function LocalizationManager:GetCurLanguageType() return self.language end

function LocalizationManager:SetLanguage(code)
  if languages[code] then self.language = code return true end
  return false
end

-- The text of key; the key itself when the language has no such text. Parameters come as
-- up to three values or as one sequence table.
function LocalizationManager:GetCurLanguageTxt(key, p1, p2, p3)
  local params = type(p1) == "table" and p1 or { p1, p2, p3 }
  local text = (languages[self.language] or {})[key] or key
  return (text:gsub("{(%d)}", function(i)
    local v = params[tonumber(i) + 1]
    if v == nil then return "{" .. i .. "}" end
    return tostring(v)
  end))
end

return LocalizationManager
