/*
 * Hands each pointer event to the callback slot of its kind, and does nothing with it while that
 * slot is empty.
 */
#include "ui/widgets/Draggable.h"

#include "platform/core/Log.h"

namespace hm {

void Draggable::ClearAllPointEvent() {
  pointDown = nullptr;
  pointMove = nullptr;
  pointUp = nullptr;
  pointClick = nullptr;
}

void Draggable::OnPointerDown(pf::PointerEventData& eventData) {
  pf::Log::Info(pf::Cat("[Draggable] pointer down, pointer id:", eventData.pointerId));
  // A copy of the callback: it may replace itself.
  if (PointerCallback fn = pointDown) fn(&eventData);
}

void Draggable::OnPointerUp(pf::PointerEventData& eventData) {
  // Called through a copy, as in OnPointerDown: a callback that assigns or clears pointUp would
  // otherwise destroy the function that is still running.
  if (PointerCallback fn = pointUp) fn(&eventData);
}

void Draggable::OnPointerMove(pf::PointerEventData& eventData) {
  if (PointerCallback fn = pointMove) fn(&eventData);
}

void Draggable::OnPointerClick(pf::PointerEventData& eventData) {
  if (PointerCallback fn = pointClick) fn(&eventData);
}

}  // namespace hm
