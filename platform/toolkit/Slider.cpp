/*
 * Implements value controls: sliders, a two-ended range, a progress bar and a scroller built from
 * a slider and two buttons. In BaseSlider, pointer positions become values through ValueAt, and
 * UpdateDragger does the reverse to place the dragger after a value, range, direction or layout
 * change. Values are clamped to the limits before they are stored, except in the progress bar,
 * which clamps only its fill. Scroller merges slider input and button paging into one valueChanged
 * notification.
 */
#include "platform/toolkit/Slider.h"

#include <algorithm>
#include <cmath>

namespace pf::tk {

template <typename T>
BaseSlider<T>::BaseSlider(std::string label, T low, T high, SliderDirection direction, float pageSize,
                          std::string_view block)
    : BaseField<T>(std::move(label)), low_(low), high_(high), pageSize_(pageSize), direction_(direction) {
  // Members of a base class that depends on T are found only through this->, hence its use
  // throughout the template.
  this->AddToClassList(ControlClass("base-slider"));
  this->AddToClassList(ControlClass(block));
  dragContainer_ = VisualElement::Create<VisualElement>();
  dragContainer_->AddToClassList(ControlClass("base-slider", "drag-container"));
  dragContainer_->AddToClassList(ControlClass(block, "drag-container"));
  dragContainer_->style().flexGrow = 1.0f;
  tracker_ = VisualElement::Create<VisualElement>();
  tracker_->AddToClassList(ControlClass("base-slider", "tracker"));
  tracker_->AddToClassList(ControlClass(block, "tracker"));
  tracker_->style().position = Position::Absolute;
  tracker_->style().left = 0.0f;
  tracker_->style().right = 0.0f;
  tracker_->style().top = 0.0f;
  tracker_->style().bottom = 0.0f;
  // The tracker and dragger let presses through to the drag container, which handles all pointer
  // input in its own coordinates.
  tracker_->pickingMode = PickingMode::Ignore;
  dragger_ = VisualElement::Create<VisualElement>();
  dragger_->AddToClassList(ControlClass("base-slider", "dragger"));
  dragger_->AddToClassList(ControlClass(block, "dragger"));
  dragger_->style().position = Position::Absolute;
  dragger_->pickingMode = PickingMode::Ignore;
  dragContainer_->Add(tracker_.Get());
  dragContainer_->Add(dragger_.Get());
  this->hierarchy().Add(dragContainer_.Get());
  SetDirection(direction);
  this->value_ = low;

  VisualElement* drag = dragContainer_.Get();
  drag->RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
    if (!this->enabledInHierarchy()) return;
    VisualElement* dc = dragContainer_.Get();
    const Vec2 local = e.localPosition;
    // With a page size, a press beside the dragger moves by one page and starts no drag. With page
    // size 0, any press jumps to the pointer and begins dragging.
    if (pageSize_ > 0 && dragger_) {
      const Rect d = dragger_->layout();
      const float at = direction_ == SliderDirection::Horizontal ? local.x : local.y;
      const float lo = direction_ == SliderDirection::Horizontal ? d.x : d.y;
      const float hi = lo + (direction_ == SliderDirection::Horizontal ? d.width : d.height);
      if (at < lo || at > hi) {
        // The sign follows the side pressed and flips for a reversed range. At value 50 with page
        // size 20, a press after the dragger gives 70 on a 0 to 100 slider, but 30 on one running
        // from 100 to 0.
        const float step = (at < lo ? -1.0f : 1.0f) * pageSize_ * (range() < 0 ? -1.0f : 1.0f);
        this->SetValue(Clamp(static_cast<T>(static_cast<float>(this->value()) + step)));
        return;
      }
    }
    dragging_ = true;
    // Capture keeps the drag going when the pointer leaves the slider; the move handler ignores
    // pointers that are not captured.
    dc->CapturePointer(e.pointerId);
    this->SetValue(ValueAt(local));
  });
  drag->RegisterCallback<PointerMoveEvent>([this](PointerMoveEvent& e) {
    if (dragging_ && dragContainer_ && dragContainer_->HasPointerCapture(e.pointerId))
      this->SetValue(ValueAt(e.localPosition));
  });
  drag->RegisterCallback<PointerUpEvent>([this](PointerUpEvent& e) {
    if (!dragging_ || !dragContainer_) return;
    dragging_ = false;
    dragContainer_->ReleasePointer(e.pointerId);
  });
  // Losing capture by other means also ends the drag.
  drag->RegisterCallback<PointerCaptureOutEvent>([this](PointerCaptureOutEvent&) { dragging_ = false; });
  // The dragger can only be placed once sizes are known, so it is positioned again after each
  // layout change.
  drag->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { UpdateDragger(); });
}

template <typename T>
T BaseSlider<T>::Clamp(T v) const {
  // low_ may be greater than high_ for a reversed slider, and std::clamp requires ordered bounds.
  const T lo = std::min(low_, high_), hi = std::max(low_, high_);
  return std::clamp(v, lo, hi);
}

template <typename T>
T BaseSlider<T>::ValueAt(Vec2 local) const {
  VisualElement* dc = dragContainer_.Get();
  VisualElement* dr = dragger_.Get();
  // Without a layout no position can be converted, so the current value stands.
  if (!dc || std::isnan(dc->layout().width)) return this->value();
  const bool h = direction_ == SliderDirection::Horizontal;
  const float draggerSize = dr && !std::isnan(dr->layout().width) ? (h ? dr->layout().width : dr->layout().height) : 0;
  const float length = (h ? dc->layout().width : dc->layout().height) - draggerSize;
  // Subtracting half the dragger puts its centre under the pointer. In a container 200 wide with a
  // dragger of 20, x 100 gives 90 / 180 = 0.5, which is 5 on a 0 to 10 slider.
  const float at = (h ? local.x : local.y) - draggerSize / 2;
  // A dragger that fills the container leaves no travel, and the result is the low value.
  const float t = length > 0 ? std::clamp(at / length, 0.0f, 1.0f) : 0.0f;
  const float v = static_cast<float>(low_) + t * range();
  // Integers round to the nearest step, since a plain cast would turn 2.6 into 2.
  if constexpr (std::is_integral_v<T>) return Clamp(static_cast<T>(std::lround(v)));
  else return Clamp(static_cast<T>(v));
}

template <typename T>
void BaseSlider<T>::SetLowValue(T v) {
  if (v == low_) return;
  low_ = v;
  // Clamps the value to the new range and moves the dragger without notifying: raising the low end
  // to 5 turns a value of 2 into 5 silently. ScrollView relies on this silence when it updates its
  // scrollers' range.
  this->SetValueWithoutNotify(this->value_);
}

template <typename T>
void BaseSlider<T>::SetHighValue(T v) {
  if (v == high_) return;
  high_ = v;
  this->SetValueWithoutNotify(this->value_);
}

template <typename T>
void BaseSlider<T>::SetDirection(SliderDirection d) {
  direction_ = d;
  this->EnableInClassList(ControlClass("base-slider", "horizontal"), d == SliderDirection::Horizontal);
  this->EnableInClassList(ControlClass("base-slider", "vertical"), d == SliderDirection::Vertical);
  this->style().flexDirection = d == SliderDirection::Horizontal ? FlexDirection::Row : FlexDirection::Column;
  UpdateDragger();
}

template <typename T>
void BaseSlider<T>::SetValueWithoutNotify(T v) {
  BaseField<T>::SetValueWithoutNotify(Clamp(v));
  UpdateDragger();
}

// Inverse of ValueAt: value 5 on 0 to 10 with 180 of travel puts the dragger at 90. It does
// nothing until both elements have a layout.
template <typename T>
void BaseSlider<T>::UpdateDragger() {
  VisualElement* dc = dragContainer_.Get();
  VisualElement* dr = dragger_.Get();
  if (!dc || !dr || std::isnan(dc->layout().width) || std::isnan(dr->layout().width)) return;
  const bool h = direction_ == SliderDirection::Horizontal;
  const float length = (h ? dc->layout().width - dr->layout().width : dc->layout().height - dr->layout().height);
  const float r = range();
  // Equal limits would divide by zero, so the dragger stays at the start.
  const float t = r != 0 ? (static_cast<float>(this->value_) - static_cast<float>(low_)) / r : 0.0f;
  const float pos = std::max(0.0f, length) * std::clamp(t, 0.0f, 1.0f);
  if (h) dr->style().left = pos;
  else dr->style().top = pos;
}

// The template bodies live in this source file, so only the types instantiated here link; another
// T needs its own line.
template class BaseSlider<float>;
template class BaseSlider<int>;

Slider::Slider(std::string label, float start, float end, SliderDirection direction, float pageSize)
    : BaseSlider<float>(std::move(label), start, end, direction, pageSize, "slider") {}

SliderInt::SliderInt(std::string label, int start, int end, SliderDirection direction, float pageSize)
    : BaseSlider<int>(std::move(label), start, end, direction, pageSize, "slider-int") {}

MinMaxSlider::MinMaxSlider(std::string label, float minValue, float maxValue, float minLimit, float maxLimit)
    : BaseField<Vec2>(std::move(label)), lowLimit_(minLimit), highLimit_(maxLimit) {
  AddToClassList(ControlClass("min-max-slider"));
  SetValueWithoutNotify({minValue, maxValue});
}

void MinMaxSlider::SetLowLimit(float v) {
  // Stops the low limit at the high one, because std::clamp needs them in order. SetHighLimit does
  // the mirror image.
  lowLimit_ = std::min(v, highLimit_);
  SetValueWithoutNotify(value());
}

void MinMaxSlider::SetHighLimit(float v) {
  highLimit_ = std::max(v, lowLimit_);
  SetValueWithoutNotify(value());
}

// Sorts the ends before clamping: (8, 3) within limits 0 to 5 becomes (3, 5).
void MinMaxSlider::SetValueWithoutNotify(Vec2 v) {
  const float lo = std::clamp(std::min(v.x, v.y), lowLimit_, highLimit_);
  const float hi = std::clamp(std::max(v.x, v.y), lowLimit_, highLimit_);
  BaseField<Vec2>::SetValueWithoutNotify({lo, hi});
}

ProgressBar::ProgressBar() {
  AddToClassList(ControlClass("progress-bar"));
  background_ = VisualElement::Create<VisualElement>();
  background_->AddToClassList(ControlClass("progress-bar", "background"));
  progress_ = VisualElement::Create<VisualElement>();
  progress_->AddToClassList(ControlClass("progress-bar", "progress"));
  title_ = VisualElement::Create<Label>();
  title_->AddToClassList(ControlClass("progress-bar", "title"));
  background_->Add(progress_.Get());
  hierarchy().Add(background_.Get());
  hierarchy().Add(title_.Get());
  Refresh();
}

void ProgressBar::SetLowValue(float v) {
  low_ = v;
  Refresh();
}

void ProgressBar::SetHighValue(float v) {
  high_ = v;
  Refresh();
}

const std::string& ProgressBar::title() const {
  static const std::string empty;
  return title_ ? title_->text() : empty;
}

void ProgressBar::SetTitle(std::string t) {
  if (title_) title_->SetText(std::move(t));
}

void ProgressBar::SetValueWithoutNotify(float v) {
  BaseField<float>::SetValueWithoutNotify(v);
  Refresh();
}

void ProgressBar::Refresh() {
  if (!progress_) return;
  const float r = high_ - low_;
  // Only the fill is clamped. With limits 10 and 20, value 15 fills 50 percent and 25 fills 100;
  // equal limits show an empty bar.
  const float p = r != 0 ? std::clamp((value_ - low_) / r, 0.0f, 1.0f) * 100.0f : 0.0f;
  // A percentage follows the background's width, so a resize needs no Refresh.
  progress_->style().width = Length::Percent(p);
}

Scroller::Scroller(float low, float high, SliderDirection direction) {
  AddToClassList(ControlClass("scroller"));
  lowButton_ = VisualElement::Create<Button>([this] { ScrollPageUp(); });
  lowButton_->AddToClassList(ControlClass("scroller", "low-button"));
  // The page size of 20 serves both the buttons and presses beside the dragger.
  slider_ = VisualElement::Create<Slider>("", low, high, direction, 20.0f);
  slider_->AddToClassList(ControlClass("scroller", "slider"));
  slider_->style().flexGrow = 1.0f;
  highButton_ = VisualElement::Create<Button>([this] { ScrollPageDown(); });
  highButton_->AddToClassList(ControlClass("scroller", "high-button"));
  hierarchy().Add(lowButton_.Get());
  hierarchy().Add(slider_.Get());
  hierarchy().Add(highButton_.Get());
  style().flexDirection = direction == SliderDirection::Horizontal ? FlexDirection::Row : FlexDirection::Column;
  slider_->RegisterValueChangedCallback([this](ChangeEvent<float>& e) {
    valueChanged.Invoke(e.newValue);
    // Keeps the inner slider's change event from reaching ancestors, which should hear from the
    // scroller through valueChanged.
    e.StopPropagation();
  });
}

float Scroller::value() const { return slider_ ? slider_->value() : 0.0f; }
void Scroller::SetValue(float v) {
  if (!slider_) return;
  const float before = slider_->value();
  // Sets silently and then compares the clamped result, so valueChanged runs only on a real
  // change. Paging down from 100 with high value 100 asks for 120, stays at 100 and notifies no
  // one.
  slider_->SetValueWithoutNotify(v);
  if (slider_->value() != before) valueChanged.Invoke(slider_->value());
}
float Scroller::lowValue() const { return slider_ ? slider_->lowValue() : 0.0f; }
float Scroller::highValue() const { return slider_ ? slider_->highValue() : 0.0f; }
void Scroller::SetLowValue(float v) {
  if (slider_) slider_->SetLowValue(v);
}
void Scroller::SetHighValue(float v) {
  if (slider_) slider_->SetHighValue(v);
}
SliderDirection Scroller::direction() const { return slider_ ? slider_->direction() : SliderDirection::Vertical; }
void Scroller::ScrollPageUp(float factor) {
  // The step is a fraction or multiple of the page: factor 0.5 with page size 20 moves by 10.
  // SetValue clamps at the ends.
  if (slider_) SetValue(value() - factor * slider_->pageSize());
}
void Scroller::ScrollPageDown(float factor) {
  if (slider_) SetValue(value() + factor * slider_->pageSize());
}

}  // namespace pf::tk
