/*
 * Translates the event enumeration offered to Lua into the toolkit's event type ids and adds the
 * packaged Lua function as a listener. A type id of 0 means that there is nothing to bind, and
 * RegisterLuaCallback then returns 0 as its own result.
 */
#include "ui/extensions/ExtensionUtility.h"

#include "platform/toolkit/VisualElement.h"

namespace hm {

int ExtensionUtility::EventTypeIdOf(LuaSupportedEventType type) {
  using namespace pf::tk;
  using T = LuaSupportedEventType;
  switch (type) {
    case T::Click: return EventTypeId<ClickEvent>();
    case T::MouseEnter: return EventTypeId<MouseEnterEvent>();
    case T::MouseLeave: return EventTypeId<MouseLeaveEvent>();
    case T::MouseDown: return EventTypeId<MouseDownEvent>();
    case T::MouseUp: return EventTypeId<MouseUpEvent>();
    // RegisterLuaCallback stops on this 0, so no callback is added for these members.
    case T::DragEnter: case T::DragUpdated: case T::DragExited: case T::DragLeave: return 0;
    case T::PointerDown: return EventTypeId<PointerDownEvent>();
    case T::PointerMove: return EventTypeId<PointerMoveEvent>();
    case T::PointerUp: return EventTypeId<PointerUpEvent>();
    case T::PointerCaptureOut: return EventTypeId<PointerCaptureOutEvent>();
    case T::GeometryChanged: return EventTypeId<GeometryChangedEvent>();
    case T::TransitionStartEvent: return EventTypeId<TransitionStartEvent>();
    case T::TransitionRunEvent: return EventTypeId<TransitionRunEvent>();
    case T::TransitionEndEvent: return EventTypeId<TransitionEndEvent>();
    case T::TransitionCancelEvent: return EventTypeId<TransitionCancelEvent>();
    case T::AttachToPanelEvent: return EventTypeId<AttachToPanelEvent>();
    case T::DetachFromPanelEvent: return EventTypeId<DetachFromPanelEvent>();
  }
  // Reached by a number outside the enumeration, since the switch has no default.
  return EventTypeId<ClickEvent>();
}

int ExtensionUtility::RegisterLuaCallback(pf::tk::VisualElement* ve, LuaSupportedEventType type,
                                          pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  const int eventType = EventTypeIdOf(type);
  if (ve == nullptr || !luaFunc || eventType == 0) return 0;
  // The listener is not registered for the trickle-down phase, so it does not run while the event
  // descends towards its target.
  return ve->AddCallback(eventType, Package(std::move(luaFunc), std::move(args)), pf::tk::TrickleDown::NoTrickleDown);
}

}  // namespace hm
