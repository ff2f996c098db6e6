-- Short floating tips. A tip is shown by key (localised) or as given text.
local Singleton = require "Singleton"

TipsManager = Singleton("TipsManager")

function TipsManager:show_tips(key, ...)
  local text = LocalizationManager:GetInstance():GetCurLanguageTxt(key, ...)
  self:Record("show_tips", key, text)
  return text
end

function TipsManager:show(text)
  self:Record("show", text)
  return text
end

return TipsManager
