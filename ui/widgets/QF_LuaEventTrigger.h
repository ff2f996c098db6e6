/*
 * Wires each handler override to an event of its own and lets OnPointerDown, Update, OnPointerUp
 * and OnPointerExit share one press state, from which the click and long press events are derived.
 * Run-time listeners enter through the Register methods and leave, a whole event at a time,
 * through the Unregister ones. For down, up and exit the raw event is sent before the press state
 * changes, so its listeners still see the earlier isPressed() value.
 */
#pragma once
// Forwards the pointer and drag events of its node to ten events that the layout may pre-bind
// (persistent listeners) and Lua adds to, and makes a click or a long press of them: a press
// held m_fLongPressTimeInterval s fires the long press once, while still down; a release
// before that fires the click; leaving the node cancels both. Unregister... removes the
// listeners added at run time only; UnregisterAll (also at destruction) does so for all ten.
#include <functional>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/UIEvent.h"
#include "platform/core/Component.h"

namespace hm {

// Drag, move and drop are passed on without touching the press state, so a drag that stays on the
// node can still end in a click.
class QF_LuaEventTrigger : public pf::Component,
                           public pf::IPointerDownHandler,
                           public pf::IPointerMoveHandler,
                           public pf::IPointerUpHandler,
                           public pf::IPointerExitHandler,
                           public pf::IBeginDragHandler,
                           public pf::IDragHandler,
                           public pf::IEndDragHandler,
                           public pf::IDropHandler {
 public:
  using PointerEventAction = pf::UIEvent<const pf::PointerEventData&>;
  using PressEvent = pf::UIEvent<>;
  using PointerCallback = PointerEventAction::Listener;
  using PressCallback = PressEvent::Listener;

  // Listeners get the event data as const, though the handlers receive it mutable: they can read
  // it but not alter it for others.
  PointerEventAction m_kOnBeginDragEvent;
  PointerEventAction m_kOnDragEvent;
  PointerEventAction m_kOnEndDragEvent;
  PointerEventAction m_kOnDropEvent;
  PointerEventAction m_kOnPointerDownEvent;
  PointerEventAction m_kOnPointerMoveEvent;
  PointerEventAction m_kOnPointerUpEvent;
  PointerEventAction m_kOnPointerExitEvent;
  PressEvent m_kOnLongPressEvent;
  PressEvent m_kOnClickEvent;
  float m_fLongPressTimeInterval = 0.5f;

  // Each call adds a listener and returns nothing to identify it, so one listener can't be taken
  // off alone through this class; registering twice runs both.
  void RegisterOnPointerDown(PointerCallback cb) { m_kOnPointerDownEvent.AddListener(std::move(cb)); }
  void RegisterOnPointerMove(PointerCallback cb) { m_kOnPointerMoveEvent.AddListener(std::move(cb)); }
  void RegisterOnPointerUp(PointerCallback cb) { m_kOnPointerUpEvent.AddListener(std::move(cb)); }
  void RegisterOnPointerExit(PointerCallback cb) { m_kOnPointerExitEvent.AddListener(std::move(cb)); }
  void RegisterOnBeginDrag(PointerCallback cb) { m_kOnBeginDragEvent.AddListener(std::move(cb)); }
  void RegisterOnDrag(PointerCallback cb) { m_kOnDragEvent.AddListener(std::move(cb)); }
  void RegisterOnEndDrag(PointerCallback cb) { m_kOnEndDragEvent.AddListener(std::move(cb)); }
  void RegisterOnDrop(PointerCallback cb) { m_kOnDropEvent.AddListener(std::move(cb)); }
  void RegisterClick(PressCallback cb) { m_kOnClickEvent.AddListener(std::move(cb)); }
  // The interval belongs to the component, not the listener: registering with 0.5 and then 1.0
  // makes both fire at 1.0 s.
  void RegisterLongPress(PressCallback cb, float fInterval) {
    m_fLongPressTimeInterval = fInterval;
    m_kOnLongPressEvent.AddListener(std::move(cb));
  }

  void UnregisterOnPointerDown() { m_kOnPointerDownEvent.RemoveAllListeners(); }
  void UnregisterOnPointerMove() { m_kOnPointerMoveEvent.RemoveAllListeners(); }
  void UnregisterOnPointerUp() { m_kOnPointerUpEvent.RemoveAllListeners(); }
  void UnregisterOnPointerExit() { m_kOnPointerExitEvent.RemoveAllListeners(); }
  void UnregisterOnBeginDrag() { m_kOnBeginDragEvent.RemoveAllListeners(); }
  void UnregisterOnDrag() { m_kOnDragEvent.RemoveAllListeners(); }
  void UnregisterOnEndDrag() { m_kOnEndDragEvent.RemoveAllListeners(); }
  void UnregisterOnDrop() { m_kOnDropEvent.RemoveAllListeners(); }
  void UnregisterClick() { m_kOnClickEvent.RemoveAllListeners(); }
  // The interval and its timing stay in force: a press held past it still ends without a click,
  // even with no long press listener left.
  void UnregisterLongPress() { m_kOnLongPressEvent.RemoveAllListeners(); }
  void UnregisterAll();

  bool isPressed() const { return m_bIsPointerDown; }

  void Update() override;
  void OnDestroy() override { UnregisterAll(); }
  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerMove(pf::PointerEventData& eventData) override { m_kOnPointerMoveEvent.Invoke(eventData); }
  void OnPointerUp(pf::PointerEventData& eventData) override;
  void OnPointerExit(pf::PointerEventData& eventData) override;
  void OnBeginDrag(pf::PointerEventData& eventData) override { m_kOnBeginDragEvent.Invoke(eventData); }
  void OnDrag(pf::PointerEventData& eventData) override { m_kOnDragEvent.Invoke(eventData); }
  void OnEndDrag(pf::PointerEventData& eventData) override { m_kOnEndDragEvent.Invoke(eventData); }
  void OnDrop(pf::PointerEventData& eventData) override { m_kOnDropEvent.Invoke(eventData); }

 private:
  // Clears both fields together, so the timer is back at 0 whenever no press is running.
  void EndPress() {
    m_fLastTime = 0;
    m_bIsPointerDown = false;
  }

  bool m_bIsPointerDown = false;
  float m_fLastTime = 0;
};

}  // namespace hm
