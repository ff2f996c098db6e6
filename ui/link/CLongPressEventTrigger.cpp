/*
 * Measures a press by adding up frame time from pointer down until the threshold is passed, the
 * pointer leaves or it is released. The handlers share isPointerDown and lastTimeTick, and
 * whichever ends the press clears both through ResetTime.
 */
#include "ui/link/CLongPressEventTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace hm {

void CLongPressEventTrigger::SetEvent(std::function<void()> longPressCallback, std::function<void()> clickCallback,
                                      float interval) {
  if (longPressCallback) longPressEvent.AddListener(std::move(longPressCallback));
  if (clickCallback) clickCallEvent.AddListener(std::move(clickCallback));
  if (interval <= 0) {
    pf::Log::Error("parameter named interval less than zero,auto assign to 1.0f");
    interval = 1.0f;
  }
  intervalTime = interval;
}

void CLongPressEventTrigger::ResetTime() {
  lastTimeTick = 0;
  isPointerDown = false;
}

void CLongPressEventTrigger::OnPointerDown(pf::PointerEventData&) {
  lastTimeTick = 0;
  isPointerDown = true;
}

void CLongPressEventTrigger::Update() {
  if (!isPointerDown) return;
  pf::World* w = node() && node()->scene() ? node()->scene()->world() : pf::World::Current();
  // Without a world no time is added, so the press stays short and its release counts as a click.
  lastTimeTick += w ? w->clock().deltaTime() : 0.0f;
  if (lastTimeTick > intervalTime) {
    // Reset before the callbacks run: the later OnPointerUp then finds no press and returns, so a
    // long press is not followed by a click.
    ResetTime();
    longPressEvent.Invoke();
  }
}

void CLongPressEventTrigger::OnPointerUp(pf::PointerEventData&) {
  if (!isPointerDown) return;
  bool longPress = lastTimeTick > intervalTime;
  ResetTime();
  if (longPress)
    longPressEvent.Invoke();
  else
    clickCallEvent.Invoke();
}

void CLongPressEventTrigger::OnPointerExit(pf::PointerEventData&) { ResetTime(); }

void CLongPressEventTrigger::OnDestroy() {
  longPressEvent.RemoveAllListeners();
  clickCallEvent.RemoveAllListeners();
}

}  // namespace hm
