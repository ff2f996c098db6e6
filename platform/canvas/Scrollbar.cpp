/*
 * Keeps a value in 0..1 and shows it by placing the handle's anchors inside its parent, the track.
 * Dragging runs the same mapping backwards, from pointer position to value. Changes of value go
 * through Set, which snaps, redraws and, if asked, notifies.
 */
#include "platform/canvas/Scrollbar.h"

#include <cmath>

#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransformUtility.h"

namespace pf {
namespace {
void SetAxis(Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; }
float GetAxis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

float Scrollbar::Snap(float v) const {
  float c = Mathf::Clamp01(v);
  // With 5 steps the values are multiples of 0.25: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. The test
  // for more than 1 also keeps the divisor above 0.
  if (numberOfSteps_ > 1) c = std::round(c * (numberOfSteps_ - 1)) / (numberOfSteps_ - 1);
  return c;
}

void Scrollbar::Set(float v, bool sendCallback) {
  const float c = Snap(v);
  // Compared after snapping, so a drag within one step fires no callback.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  numberOfSteps_ = std::max(0, steps);
  // Snaps the current value to the new steps, which may notify listeners.
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  const int a = axis();
  const float steps = size_;
  // The handle travels only over the part of the track it doesn't cover. Value 0.25 and size 0.2
  // give a movement of 0.2 and anchors 0.2..0.4, or 0.6..0.8 when reversed.
  const float movement = Mathf::Clamp01(value_) * (1 - steps);
  Vec2 amin = handle->anchorMin(), amax = handle->anchorMax();
  if (reversed()) {
    SetAxis(amin, a, 1 - movement - steps);
    SetAxis(amax, a, 1 - movement);
  } else {
    SetAxis(amin, a, movement);
    SetAxis(amax, a, movement + steps);
  }
  handle->SetAnchors(amin, amax);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Selectable::OnPointerDown(eventData);
  offset_ = Vec2::zero();
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  Vec2 local;
  if (RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position, eventData.pressEventCamera()) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position,
                                                               eventData.pressEventCamera(), local)) {
    // Remembers where the handle was grabbed, so that OnDrag doesn't make its centre jump to the
    // pointer. A press outside the handle leaves 0.
    offset_ = local - handle->rect().center();
  }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  RectTransform* handle = handleRect.Get();
  auto* track = handle ? dynamic_cast<RectTransform*>(handle->parent()) : nullptr;
  if (!track) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                eventData.pressEventCamera(), local))
    return;
  const int a = axis();
  const Rect tr = track->rect();
  const Vec2 handleSize = handle->rect().size();
  // Lower corner of the handle, measured from the track's lower corner.
  const Vec2 corner = local - offset_ - tr.position() - handleSize * 0.5f;
  // The inverse of UpdateVisuals: a track of 200 with size 0.2 leaves 160 of travel, so a corner
  // at 40 means 0.25. A handle that fills the track has no travel and would divide by 0.
  const float remaining = GetAxis(tr.size(), a) * (1 - size_);
  if (remaining <= 0) return;
  const float t = GetAxis(corner, a) / remaining;
  SetValue(reversed() ? 1 - t : t);
}

}  // namespace pf
