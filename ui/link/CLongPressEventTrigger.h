#pragma once
// Click or long press of a node: a press held longer than intervalTime fires the long-press
// callbacks once, during the hold; a shorter press released on the node clicks; leaving the
// node cancels the press.
#include <functional>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/UIEvent.h"
#include "platform/core/Component.h"

namespace hm {

class CLongPressEventTrigger : public pf::Component,
                               public pf::IPointerDownHandler,
                               public pf::IPointerUpHandler,
                               public pf::IPointerExitHandler {
 public:
  CLongPressEventTrigger() = default;
  CLongPressEventTrigger(const CLongPressEventTrigger& other)
      : pf::Component(other), intervalTime(other.intervalTime) {}

  // Adds both callbacks (a second call adds a second pair) and sets the threshold; an
  // interval of 0 or less becomes 1 with an error line.
  void SetEvent(std::function<void()> longPressCallback, std::function<void()> clickCallback, float interval);
  void ResetTime();

  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerUp(pf::PointerEventData& eventData) override;
  void OnPointerExit(pf::PointerEventData& eventData) override;
  void Update() override;
  void OnDestroy() override;

  pf::UIEvent<> longPressEvent;
  pf::UIEvent<> clickCallEvent;
  float lastTimeTick = 0;
  float intervalTime = 1.0f;
  bool isPointerDown = false;
};

}  // namespace hm
