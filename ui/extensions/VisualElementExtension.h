#pragma once
// Any retained-mode element for Lua: listeners by LuaSupportedEventType, value-changed
// listeners of toggles, text fields and radio buttons, the inline display and visibility, panel
// to local positions, pointer capture, position moves and the transform position, a one-shot
// geometry listener, a delayed call and a call on the element's scheduler.
#include "platform/core/Math.h"
#include "platform/lua/LuaStack.h"
#include "ui/extensions/LuaSupportedEventType.h"

namespace pf::tk {
class RadioButton;
class TextField;
class Toggle;
class VisualElement;
}  // namespace pf::tk

namespace hm {

class VisualElementExtension {
 public:
  using VE = pf::tk::VisualElement;

  static void RegisterLuaEvent(VE* ve, LuaSupportedEventType type, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterLuaClick(VE* ve, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterPointerDown(VE* ve, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  // Lua receives the change event (previous and new value) and the extra arguments.
  static void RegisterChangedCallback(pf::tk::Toggle* control, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterChangedCallback(pf::tk::TextField* control, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterChangedCallback(pf::tk::RadioButton* control, pf::LuaFunction luaFunc, pf::LuaVarArgs args);

  // Inline display: shown (flex) or none; inline visibility: visible or hidden.
  static void SetDisplay(VE* ve, bool display);
  static bool GetDisplay(VE* ve);
  static void SetVisibility(VE* ve, bool visibility);
  static bool GetVisibility(VE* ve);
  static pf::Vec2 LuaWorldToLocal(VE* ve, pf::Vec2 panelWorldPosition);
  static bool HasPointerCapture_New(VE* ve, int pointerId);
  static void CapturePointer_New(VE* ve, int pointerId);
  static void ReleasePointer_New(VE* ve, int pointerId);

  // Moves the transform position to `to` over duration seconds (whole milliseconds, linear)
  // through the position animation; at its end calls call() once and detaches.
  static void DoMovePos(VE* element, pf::Vec3 to, float duration, pf::LuaFunction call);
  static pf::Vec3 GetPosition(VE* element);
  static void SetPosition(VE* element, pf::Vec3 pos);
  // func() at the element's next geometry change only.
  static void RegisterGeometryEvent(VE* element, pf::LuaFunction func);
  // func(element) after delay seconds (a float tween that changes nothing, killed at its end).
  static void SetDelay(VE* element, float delay, pf::LuaFunction func);
  // func(element) at the element's scheduler's next pass.
  static void ExecuteLua(VE* element, pf::LuaFunction func);
};

}  // namespace hm
