#pragma once
// A retained-mode element holding the toolkit's slider, with a highlight under its tracker
// that follows the dragger: its width is max(dragger x, 0) + `highlightWidthOffset` px,
// refreshed when the value or the range changes and after every event that reaches the
// control. The range, page size and direction are kept here and passed to the inner slider;
// a high value of 0 or less disables the control and its slider.
#include <string>

#include "platform/core/Ref.h"
#include "platform/toolkit/Slider.h"

namespace hm {

class FilledSlider : public pf::tk::VisualElement {
 public:
  // "tk-filled-slider", the inner slider's name "tk-slider", the highlight element's name and
  // its class (the slider's base class + "__highlight-tracker").
  static const std::string styleClassName;
  static const std::string sliderName;
  static const std::string highlightTrackerName;
  static const std::string highlightTrackStyleClassName;

  FilledSlider();
  FilledSlider(float fLowValue, float fHeightValue, float fPageSize, pf::tk::SliderDirection kDirection);

  std::string_view typeName() const override { return "FilledSlider"; }

  // Each set does nothing without an inner slider or when the value is unchanged.
  float lowValue() const { return m_fLowValue; }
  void SetLowValue(float v);
  float highValue() const { return m_fHighValue; }
  void SetHighValue(float v);
  float pageSize() const { return m_fPageSize; }
  void SetPageSize(float v);
  pf::tk::SliderDirection direction() const { return m_kDirection; }
  void SetDirection(pf::tk::SliderDirection d);
  float highlightWidthOffset() const { return m_fHighlightWidthOffset; }
  void SetHighlightWidthOffset(float v) { m_fHighlightWidthOffset = v; }

  // The inner slider's value (0 without one); a set is clamped to [lowValue, highValue] and
  // notifies the slider's value-changed callbacks.
  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  pf::tk::Slider* Slider() const { return m_kSlider.Get(); }
  pf::tk::VisualElement* highlightTracker() const { return m_kHighlightTracker.Get(); }
  pf::tk::VisualElement* dragger() const { return m_kDragger.Get(); }
  pf::tk::VisualElement* tracker() const { return m_kTracker.Get(); }

 protected:
  void ExecuteDefaultAction(pf::tk::EventBase& e) override;

 private:
  void RefreshHighlight();

  float m_fHighlightWidthOffset = 0;
  float m_fLowValue = 0;
  float m_fHighValue = 0;
  float m_fPageSize = 0;
  pf::tk::SliderDirection m_kDirection = pf::tk::SliderDirection::Horizontal;
  pf::Ref<pf::tk::Slider> m_kSlider;
  pf::Ref<pf::tk::VisualElement> m_kDragger;
  pf::Ref<pf::tk::VisualElement> m_kTracker;
  pf::Ref<pf::tk::VisualElement> m_kHighlightTracker;
};

}  // namespace hm
