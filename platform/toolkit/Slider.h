#pragma once
// Sliders and bars.
//   BaseSlider<T>: lowValue, highValue, pageSize, direction; the value is clamped to the range.
//   Its parts: a drag container ("tk-base-slider__drag-container") holding the tracker
//   ("tk-base-slider__tracker", "tk-slider__tracker") and the dragger ("tk-base-slider__dragger",
//   "tk-slider__dragger"; "tk-slider-int__..." for SliderInt). A pointer pressed on the drag
//   container captures the pointer and sets the value from its position until released; with a
//   page size, a press beside the dragger moves the value by one page toward the pointer.
//   Slider (float), SliderInt (int), MinMaxSlider (a Vec2 range between lowLimit and highLimit),
//   ProgressBar (value between lowValue and highValue, shown as the progress part's width in
//   percent, and a title), Scroller (a slider with low and high buttons; valueChanged).
#include <string>

#include "platform/toolkit/BaseField.h"

namespace pf::tk {

enum class SliderDirection { Horizontal = 0, Vertical };

template <typename T>
class BaseSlider : public BaseField<T> {
 public:
  BaseSlider(std::string label, T low, T high, SliderDirection direction, float pageSize, std::string_view block);

  T lowValue() const { return low_; }
  void SetLowValue(T v);
  T highValue() const { return high_; }
  void SetHighValue(T v);
  float pageSize() const { return pageSize_; }
  void SetPageSize(float v) { pageSize_ = v; }
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  float range() const { return static_cast<float>(high_) - static_cast<float>(low_); }

  void SetValueWithoutNotify(T v) override;
  VisualElement* dragContainer() const { return dragContainer_.Get(); }
  VisualElement* tracker() const { return tracker_.Get(); }
  VisualElement* dragger() const { return dragger_.Get(); }
  // Moves the dragger to the value (after layout changes).
  void UpdateDragger();

 protected:
  T Clamp(T v) const;
  // The value at a position along the drag container (local units).
  T ValueAt(Vec2 local) const;

 private:
  T low_;
  T high_;
  float pageSize_;
  SliderDirection direction_;
  Ref<VisualElement> dragContainer_, tracker_, dragger_;
  bool dragging_ = false;
};

class Slider : public BaseSlider<float> {
 public:
  explicit Slider(std::string label = {}, float start = 0, float end = 10,
                  SliderDirection direction = SliderDirection::Horizontal, float pageSize = 0);
  std::string_view typeName() const override { return "Slider"; }
};

class SliderInt : public BaseSlider<int> {
 public:
  explicit SliderInt(std::string label = {}, int start = 0, int end = 10,
                     SliderDirection direction = SliderDirection::Horizontal, float pageSize = 0);
  std::string_view typeName() const override { return "SliderInt"; }
};

class MinMaxSlider : public BaseField<Vec2> {
 public:
  explicit MinMaxSlider(std::string label = {}, float minValue = 0, float maxValue = 10, float minLimit = -10,
                        float maxLimit = 10);
  std::string_view typeName() const override { return "MinMaxSlider"; }
  float minValue() const { return value().x; }
  void SetMinValue(float v) { SetValue({v, value().y}); }
  float maxValue() const { return value().y; }
  void SetMaxValue(float v) { SetValue({value().x, v}); }
  float lowLimit() const { return lowLimit_; }
  void SetLowLimit(float v);
  float highLimit() const { return highLimit_; }
  void SetHighLimit(float v);
  float range() const { return value().y - value().x; }
  void SetValueWithoutNotify(Vec2 v) override;

 private:
  float lowLimit_, highLimit_;
};

class ProgressBar : public BaseField<float> {
 public:
  ProgressBar();
  std::string_view typeName() const override { return "ProgressBar"; }
  float lowValue() const { return low_; }
  void SetLowValue(float v);
  float highValue() const { return high_; }
  void SetHighValue(float v);
  const std::string& title() const;
  void SetTitle(std::string t);
  VisualElement* progress() const { return progress_.Get(); }
  void SetValueWithoutNotify(float v) override;

 private:
  void Refresh();
  float low_ = 0, high_ = 100;
  Ref<VisualElement> background_, progress_;
  Ref<Label> title_;
};

class Scroller : public VisualElement {
 public:
  explicit Scroller(float low = 0, float high = 100, SliderDirection direction = SliderDirection::Vertical);
  std::string_view typeName() const override { return "Scroller"; }
  Slider* slider() const { return slider_.Get(); }
  Button* lowButton() const { return lowButton_.Get(); }
  Button* highButton() const { return highButton_.Get(); }
  float value() const;
  void SetValue(float v);
  float lowValue() const;
  float highValue() const;
  void SetLowValue(float v);
  void SetHighValue(float v);
  SliderDirection direction() const;
  void ScrollPageUp(float factor = 1);
  void ScrollPageDown(float factor = 1);
  // Runs with the new value whenever it changes.
  Delegate<float> valueChanged;

 private:
  Ref<Slider> slider_;
  Ref<Button> lowButton_, highButton_;
};

}  // namespace pf::tk
