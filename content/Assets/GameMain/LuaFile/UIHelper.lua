-- UI helpers the native screens call as plain functions (UIHelper.ShowWaiting(...)).
-- The waiting overlay is not drawn here: the module keeps whether it is up, with what text,
-- and every call it received in `received` (name and arguments), newest last.
UIHelper = { received = {}, waiting = false, waitingText = nil }

local function record(call, ...)
  local entry = table.pack(...)
  entry.call = call
  UIHelper.received[#UIHelper.received + 1] = entry
  return entry
end

-- Puts the overlay up with the given text (may be empty); the other arguments are recorded.
function UIHelper.ShowWaiting(text, ...)
  record("ShowWaiting", text, ...)
  UIHelper.waiting = true
  UIHelper.waitingText = text
end

function UIHelper.HideWaiting()
  record("HideWaiting")
  UIHelper.waiting = false
  UIHelper.waitingText = nil
end

function UIHelper.IsWaiting() return UIHelper.waiting end

-- A dialog of a type with its texts; the native side hands the arguments as one array.
function UIHelper:Dialog(args)
  record("Dialog", table.unpack(args or {}))
end

return UIHelper
