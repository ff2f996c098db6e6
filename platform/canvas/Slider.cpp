/*
 * Keeps one stored value in step with pointer input and with the anchors of the fill and handle. A
 * press or drag becomes a fraction of the parent rectangle along the slider's axis, which
 * SetNormalizedValue maps into the range and passes on to Set. Set clamps, stores, redraws and
 * then notifies. Reversed directions are mirrored both when the pointer is read and when the
 * anchors are placed, so the handle follows the pointer.
 */
#include "platform/canvas/Slider.h"

#include <cmath>

#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Node.h"

namespace pf {
namespace {
void SetAxis(Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; }
float GetAxis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

float Slider::ClampValue(float v) const {
  // Ordering the bounds here lets a range run backwards: with a minimum of 10 and a maximum of 0,
  // values are still held between 0 and 10.
  float c = Mathf::Clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  if (wholeNumbers_) c = std::round(c);
  return c;
}

void Slider::Set(float v, bool sendCallback) {
  const float c = ClampValue(v);
  if (value_ == c) return;
  value_ = c;
  // The anchors move before listeners run, so a listener sees visuals that match the new value.
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  // Set returns early when the value survives the new bound, yet its fraction changes: a value of
  // 5 in 0..10 goes from 0.5 to 0 when the minimum becomes 5.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::UpdateVisuals() {
  const int a = axis();
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 amin = fill->anchorMin(), amax = fill->anchorMax();
    if (reversed()) {
      // A reversed fill grows from the far end: a fraction of 0.25 spans anchors 0.75 to 1.
      SetAxis(amin, a, 1 - n);
      SetAxis(amax, a, 1);
    } else {
      SetAxis(amin, a, 0);
      SetAxis(amax, a, n);
    }
    fill->SetAnchors(amin, amax);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 amin = handle->anchorMin(), amax = handle->anchorMax();
    const float at = reversed() ? 1 - n : n;
    SetAxis(amin, a, at);
    SetAxis(amax, a, at);
    handle->SetAnchors(amin, amax);
  }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.Get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (RectTransform* f = fillRect.Get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) return;
  const int a = axis();
  const Rect r = area->rect();
  const float size = GetAxis(r.size(), a);
  if (size <= 0) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, eventData.pressEventCamera(),
                                                                local))
    return;
  // Measured from the rectangle's own corner, which need not be at the local origin: with position
  // -50 and size 200, a local coordinate of 0 gives 0.25.
  const float t = Mathf::Clamp01((GetAxis(local, a) - GetAxis(r.position(), a)) / size);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Selectable::OnPointerDown(eventData);
  if (IsActive() && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  UpdateDrag(eventData);
}

}  // namespace pf
