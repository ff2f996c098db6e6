/*
 * Gives Lua its access to a retained-mode element: listeners, inline style, pointer capture,
 * position and deferred calls. Listener registrations go through ExtensionUtility, while the
 * one-shot and deferred calls hold the Lua function themselves and send its result to Report.
 * Those that outlive the call and need the element keep a pf::Ref to it, not a raw pointer, and
 * check it before use. Null elements are tested here, except in the forms that hand the element
 * straight to RegisterLuaCallback.
 */
#include "ui/extensions/VisualElementExtension.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/RuntimePanelUtils.h"
#include "platform/toolkit/VisualElement.h"
#include "platform/tween/Tweens.h"
#include "ui/extensions/ExtensionUtility.h"

namespace hm {
namespace {

using namespace pf::tk;

// A Lua failure ends here as a log entry with its stack trace, so the event, tween or scheduler
// callback that made the call carries on.
void Report(const pf::LuaResult& r) {
  if (r.failed()) pf::Log::Error(pf::Cat("[VisualElementExtension] ", r.error, "\n", r.stackTrace));
}

// One body serves the toggle, text field and radio button: the generic lambda takes whichever
// change event type the control's own value calls for.
template <typename C>
void Changed(C* control, pf::LuaFunction fn, pf::LuaVarArgs args) {
  if (control == nullptr || !fn) return;
  auto listener = ExtensionUtility::Package(std::move(fn), std::move(args));
  control->RegisterValueChangedCallback([listener](auto& e) { listener(e); });
}

}  // namespace

void VisualElementExtension::RegisterLuaEvent(VE* ve, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                                              pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(ve, type, std::move(luaFunc), std::move(args));
}

void VisualElementExtension::RegisterLuaClick(VE* ve, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(ve, LuaSupportedEventType::Click, std::move(luaFunc), std::move(args));
}

void VisualElementExtension::RegisterPointerDown(VE* ve, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(ve, LuaSupportedEventType::PointerDown, std::move(luaFunc), std::move(args));
}

void VisualElementExtension::RegisterChangedCallback(Toggle* c, pf::LuaFunction f, pf::LuaVarArgs a) {
  Changed(c, std::move(f), std::move(a));
}
void VisualElementExtension::RegisterChangedCallback(TextField* c, pf::LuaFunction f, pf::LuaVarArgs a) {
  Changed(c, std::move(f), std::move(a));
}
void VisualElementExtension::RegisterChangedCallback(RadioButton* c, pf::LuaFunction f, pf::LuaVarArgs a) {
  Changed(c, std::move(f), std::move(a));
}

void VisualElementExtension::SetDisplay(VE* ve, bool display) {
  if (ve != nullptr) ve->style().display = display ? DisplayStyle::Flex : DisplayStyle::None;
}

bool VisualElementExtension::GetDisplay(VE* ve) {
  return ve != nullptr && ve->style().display.value() == StyleDisplay(DisplayStyle::Flex);
}

void VisualElementExtension::SetVisibility(VE* ve, bool visibility) {
  if (ve != nullptr) ve->style().visibility = visibility ? Visibility::Visible : Visibility::Hidden;
}

bool VisualElementExtension::GetVisibility(VE* ve) {
  return ve != nullptr && ve->style().visibility.value() == StyleEnum<Visibility>(Visibility::Visible);
}

pf::Vec2 VisualElementExtension::LuaWorldToLocal(VE* ve, pf::Vec2 panelWorldPosition) {
  return ve != nullptr ? ElementExtensions::WorldToLocal(*ve, panelWorldPosition) : panelWorldPosition;
}

bool VisualElementExtension::HasPointerCapture_New(VE* ve, int pointerId) {
  return ve != nullptr && ve->HasPointerCapture(pointerId);
}
void VisualElementExtension::CapturePointer_New(VE* ve, int pointerId) {
  if (ve != nullptr) ve->CapturePointer(pointerId);
}
void VisualElementExtension::ReleasePointer_New(VE* ve, int pointerId) {
  if (ve != nullptr) ve->ReleasePointer(pointerId);
}

void VisualElementExtension::DoMovePos(VE* element, pf::Vec3 to, float duration, pf::LuaFunction call) {
  if (element == nullptr) return;
  // Seconds become rounded whole milliseconds, so 0.25 gives 250 and 0.0004 gives 0. A negative,
  // infinite or NaN duration also gives 0, which keeps lround away from values it cannot convert.
  const int ms = std::isfinite(duration) && duration > 0 ? static_cast<int>(std::lround(duration * 1000.0)) : 0;
  ValueAnimation& move = element->experimental().animation.Position(to, ms);
  move.Ease(pf::Ease::Linear);
  move.OnCompleted([call = std::move(call)] {
    if (call) Report(call.Invoke());
  });
}

pf::Vec3 VisualElementExtension::GetPosition(VE* element) {
  return element != nullptr ? element->transform().position() : pf::Vec3();
}

void VisualElementExtension::SetPosition(VE* element, pf::Vec3 pos) {
  if (element != nullptr) element->transform().SetPosition(pos);
}

void VisualElementExtension::RegisterGeometryEvent(VE* element, pf::LuaFunction func) {
  if (element == nullptr || !func) return;
  // The listener must know its own id to remove itself, but the id exists only once AddCallback
  // returns. The shared cell bridges that gap, and 0 in it means not yet registered or already
  // used.
  auto id = std::make_shared<int>(0);
  pf::Ref<VE> self(element);
  *id = element->AddCallback(
      EventTypeId<GeometryChangedEvent>(),
      [id, self, func = std::move(func)](EventBase&) {
        if (*id == 0) return;
        // The function is copied to the stack first, so the call below does not depend on the
        // storage of the callback being removed. Removal comes before the call, so a geometry
        // change caused by the Lua function does not run it again.
        const pf::LuaFunction fn = func;
        if (VE* e = self.Get()) e->RemoveCallback(EventTypeId<GeometryChangedEvent>(), *id);
        *id = 0;
        Report(fn.Invoke());
      },
      TrickleDown::NoTrickleDown);
}

void VisualElementExtension::SetDelay(VE* element, float delay, pf::LuaFunction func) {
  if (element == nullptr) return;
  // The completion and kill handlers share this one holder, so whichever runs first empties it for
  // both.
  auto held = std::make_shared<pf::LuaFunction>(std::move(func));
  pf::Ref<VE> target(element);
  pf::Tween* tween = pf::Tweens::Float(0, 1, delay, [](float) {});
  tween->SetEase(pf::Ease::Linear)->SetTarget(element);
  tween->OnComplete([held, target] {
    // The function is taken out of the holder before it is called, so a kill that follows or
    // happens during the call finds nothing left. If the element is gone by then, the function is
    // dropped uncalled.
    const pf::LuaFunction fn = std::move(*held);
    *held = {};
    if (fn && target) Report(fn.Invoke(target.Get()));
  });
  // A tween killed before its end releases the Lua function here without calling it.
  tween->OnKill([held] { *held = {}; });
}

void VisualElementExtension::ExecuteLua(VE* element, pf::LuaFunction func) {
  if (element == nullptr || !func) return;
  pf::Ref<VE> self(element);
  // The task holds a Ref because the element may be destroyed before the scheduler runs it, in
  // which case nothing is called.
  element->schedule().Execute([self, func = std::move(func)] {
    if (VE* e = self.Get()) Report(func.Invoke(e));
  });
}

}  // namespace hm
