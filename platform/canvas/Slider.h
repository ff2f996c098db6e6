#pragma once
// A value between minValue and maxValue, shown by a fill rectangle and a handle anchored at
// the value's fraction, set by pressing or dragging inside the handle's (or else the fill's)
// parent rectangle.
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace pf {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };


  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  UIEvent<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);
  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); listeners hear only real changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEnable() override { UpdateVisuals(); }

  void UpdateVisuals();

 private:
  friend class CanvasTypes;  // registers the private fields
  void Set(float v, bool sendCallback);
  float ClampValue(float v) const;
  void UpdateDrag(const PointerEventData& eventData);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace pf
