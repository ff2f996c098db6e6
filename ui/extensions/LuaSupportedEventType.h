#pragma once
// The retained-mode events that Lua can bind by number (ExtensionUtility::RegisterLuaCallback).
namespace hm {

enum class LuaSupportedEventType {
  Click = 1,
  MouseEnter = 10,
  MouseLeave = 11,
  MouseDown = 12,
  MouseUp = 13,
  DragEnter = 20,
  DragUpdated = 21,
  DragExited = 22,
  DragLeave = 23,
  PointerDown = 30,
  PointerMove = 31,
  PointerUp = 32,
  PointerCaptureOut = 33,
  GeometryChanged = 40,
  TransitionStartEvent = 50,
  TransitionRunEvent = 51,
  TransitionEndEvent = 52,
  TransitionCancelEvent = 53,
  AttachToPanelEvent = 60,
  DetachFromPanelEvent = 61,
};

}  // namespace hm
