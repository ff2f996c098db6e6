/*
 * Tells a click from a long press using one timer: OnPointerDown starts it, Update ends the press
 * when the interval is reached, and OnPointerUp settles what remains.
 */
#include "ui/widgets/QF_LuaEventTrigger.h"

#include "platform/core/World.h"

namespace hm {

void QF_LuaEventTrigger::UnregisterAll() {
  UnregisterOnPointerDown();
  UnregisterOnPointerMove();
  UnregisterOnPointerUp();
  UnregisterOnPointerExit();
  UnregisterOnBeginDrag();
  UnregisterOnDrag();
  UnregisterOnEndDrag();
  UnregisterOnDrop();
  UnregisterClick();
  UnregisterLongPress();
}

void QF_LuaEventTrigger::Update() {
  if (!m_bIsPointerDown) return;
  m_fLastTime += pf::World::Current() ? pf::World::Current()->clock().deltaTime() : 0;
  if (m_fLastTime >= m_fLongPressTimeInterval) {
    // Ended before the event, so the later pointer up finds no press and fires no click.
    EndPress();
    m_kOnLongPressEvent.Invoke();
  }
}

void QF_LuaEventTrigger::OnPointerDown(pf::PointerEventData& eventData) {
  m_kOnPointerDownEvent.Invoke(eventData);
  m_fLastTime = 0;
  m_bIsPointerDown = true;
}

void QF_LuaEventTrigger::OnPointerUp(pf::PointerEventData& eventData) {
  m_kOnPointerUpEvent.Invoke(eventData);
  if (!m_bIsPointerDown) return;
  // True here when Update had no chance to act, as with an interval of 0 and a release before the
  // next frame: 0 >= 0.
  const bool longPress = m_fLastTime >= m_fLongPressTimeInterval;
  EndPress();
  if (longPress) m_kOnLongPressEvent.Invoke();
  else m_kOnClickEvent.Invoke();
}

void QF_LuaEventTrigger::OnPointerExit(pf::PointerEventData& eventData) {
  m_kOnPointerExitEvent.Invoke(eventData);
  EndPress();
}

}  // namespace hm
