/*
 * Wraps a slider and draws the part of its track up to the dragger as a separate highlight
 * element. The constructor builds the slider, finds its dragger and tracker by class and puts the
 * highlight inside the tracker. Value changes, bubbling pointer events and dragger geometry
 * changes all end in RefreshHighlight, which works the width out anew from the dragger's position,
 * so extra calls do no harm. The range setters compare with this control's own fields before they
 * forward a value.
 */
#include "ui/widgets/FilledSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/Query.h"

namespace hm {
namespace {

using pf::tk::ControlClass;

// Stays defined when low is above high, where std::clamp would not: 5 in the range 10 to 0 gives
// 10.
float ClampToRange(float v, float low, float high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}

// The dragger's horizontal position: where the slider last placed it, else its laid-out x.
float DraggerX(pf::tk::VisualElement& dragger) {
  // The inline value counts only as a plain pixel length, since a percentage could not be used as
  // a width in pixels.
  const pf::tk::StyleLength left = dragger.style().left;
  if (left.keyword == pf::tk::StyleKeyword::Null && left.value.unit == pf::tk::LengthUnit::Pixel)
    return left.value.value;
  // Not a number becomes 0 here, so that the highlight width computed from it stays a number.
  const float x = dragger.layout().x;
  return std::isnan(x) ? 0.0f : x;
}

// Events after which the highlight follows the dragger when they bubble up from the slider.
template <typename... E>
void OnBubble(pf::tk::VisualElement& self, const std::function<void()>& fn) {
  (self.RegisterCallback<E>([fn](E& e) {
    if (e.propagationPhase() == pf::tk::PropagationPhase::BubbleUp) fn();
  }),
   ...);
}

}  // namespace

const std::string FilledSlider::styleClassName = ControlClass("filled-slider");
const std::string FilledSlider::sliderName = ControlClass("slider");
const std::string FilledSlider::highlightTrackerName = "highlight-tracker";
const std::string FilledSlider::highlightTrackStyleClassName = ControlClass("base-slider", "highlight-tracker");

FilledSlider::FilledSlider() : FilledSlider(0, 100, 0, pf::tk::SliderDirection::Horizontal) {}

FilledSlider::FilledSlider(float fLowValue, float fHeightValue, float fPageSize, pf::tk::SliderDirection kDirection) {
  AddToClassList(styleClassName);
  auto* slider = VisualElement::Create<pf::tk::Slider>(std::string(), fLowValue, fHeightValue, kDirection, fPageSize);
  slider->SetName(sliderName);
  hierarchy().Add(slider);
  m_kSlider = slider;
  // Either lookup may find nothing; the reference is then empty and RefreshHighlight returns
  // without touching the style.
  m_kDragger = pf::tk::Q(slider, {}, ControlClass("slider", "dragger"));
  m_kTracker = pf::tk::Q(slider, {}, ControlClass("slider", "tracker"));
  auto* highlight = VisualElement::Create();
  highlight->SetName(highlightTrackerName);
  highlight->AddToClassList(highlightTrackStyleClassName);
  // Keeps the highlight, which lies on the tracker, from taking pointer events meant for the
  // slider.
  highlight->pickingMode = pf::tk::PickingMode::Ignore;
  if (m_kTracker) m_kTracker->Add(highlight);
  m_kHighlightTracker = highlight;

  // m_kSlider must be assigned before these calls, since each setter returns without it. They
  // bring the fields, which start from their defaults, into line with the values the slider was
  // created with.
  SetLowValue(fLowValue);
  SetHighValue(fHeightValue);
  SetPageSize(fPageSize);
  SetDirection(kDirection);
  slider->RegisterValueChangedCallback([this](pf::tk::ChangeEvent<float>&) { RefreshHighlight(); });
  OnBubble<pf::tk::PointerDownEvent, pf::tk::PointerMoveEvent, pf::tk::PointerUpEvent, pf::tk::ClickEvent,
           pf::tk::PointerCaptureOutEvent, pf::tk::ChangeEvent<float>>(*this, [this] { RefreshHighlight(); });
  // The slider places its dragger after layout passes; the highlight follows.
  if (m_kDragger)
    m_kDragger->RegisterCallback<pf::tk::GeometryChangedEvent>([this](pf::tk::GeometryChangedEvent&) {
      RefreshHighlight();
    });
}

void FilledSlider::SetLowValue(float v) {
  pf::tk::Slider* slider = m_kSlider.Get();
  // The test is against the field, not the inner slider, so range changes have to go through these
  // setters to keep the two in step.
  if (!slider || v == m_fLowValue) return;
  m_fLowValue = v;
  slider->SetLowValue(v);
  RefreshHighlight();
}

void FilledSlider::SetHighValue(float v) {
  pf::tk::Slider* slider = m_kSlider.Get();
  if (!slider || v == m_fHighValue) return;
  m_fHighValue = v;
  slider->SetHighValue(v);
  // Only the high value decides: changing it to 0 disables the control even if the low value is
  // -10, and changing it to 5 enables it again.
  const bool enabled = v > 0;
  SetEnabled(enabled);
  slider->SetEnabled(enabled);
  RefreshHighlight();
}

void FilledSlider::SetPageSize(float v) {
  pf::tk::Slider* slider = m_kSlider.Get();
  if (!slider || v == m_fPageSize) return;
  m_fPageSize = v;
  slider->SetPageSize(v);
}

void FilledSlider::SetDirection(pf::tk::SliderDirection d) {
  pf::tk::Slider* slider = m_kSlider.Get();
  if (!slider || d == m_kDirection) return;
  m_kDirection = d;
  slider->SetDirection(d);
}

float FilledSlider::value() const {
  const pf::tk::Slider* slider = m_kSlider.Get();
  return slider ? slider->value() : 0.0f;
}

void FilledSlider::SetValue(float v) {
  // No refresh here: the value-changed callback from the constructor does it. In a range of 0 to
  // 100, 130 reaches the slider as 100.
  if (pf::tk::Slider* slider = m_kSlider.Get()) slider->SetValue(ClampToRange(v, m_fLowValue, m_fHighValue));
}

void FilledSlider::SetValueWithoutNotify(float v) {
  pf::tk::Slider* slider = m_kSlider.Get();
  if (!slider) return;
  slider->SetValueWithoutNotify(v);
  // Needed because this path sends no change event, so the constructor's callback does not run.
  // The value is passed on without the clamp of SetValue.
  RefreshHighlight();
}

void FilledSlider::ExecuteDefaultAction(pf::tk::EventBase& e) {
  VisualElement::ExecuteDefaultAction(e);
  RefreshHighlight();
}

void FilledSlider::RefreshHighlight() {
  pf::tk::VisualElement* dragger = m_kDragger.Get();
  pf::tk::VisualElement* highlight = m_kHighlightTracker.Get();
  if (!dragger || !m_kTracker || !highlight) return;
  // With an offset of 8, a dragger at 40 gives a width of 48, and one at -3 gives 8.
  highlight->style().width = std::max(DraggerX(*dragger), 0.0f) + m_fHighlightWidthOffset;
}

}  // namespace hm
