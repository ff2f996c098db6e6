#pragma once
// A retained-mode bindable bar that fills its background from the bottom: the progress
// element's top is a - max(a * value / highValue, 1) px with a the background's laid-out
// height minus 2 (so at least one pixel shows), redrawn on every geometry change. Setting a
// different value inside a panel sends a pooled ChangeEvent<float> (previous value, value
// passed in); the stored value is clamped to [lowValue, highValue].
#include <string>

#include "platform/core/Ref.h"
#include "platform/toolkit/TextElement.h"

namespace hm {

class VerticalProgressBar : public pf::tk::BindableElement {
 public:
  static const std::string class_name;             // "vertical-progress-bar"
  static const std::string class_name_background;  // "vertical-progress-bar__background"
  static const std::string class_name_progress;    // "vertical-progress-bar__progress"

  VerticalProgressBar();

  std::string_view typeName() const override { return "VerticalProgressBar"; }

  // Stored; the bar is redrawn with the stored value (not clamped again).
  float lowValue() const { return m_LowValue; }
  void SetLowValue(float v);
  float highValue() const { return m_HighValue; }
  void SetHighValue(float v);
  float value() const { return m_Value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  pf::tk::VisualElement* background() const { return m_Background.Get(); }
  pf::tk::VisualElement* progress() const { return m_Progress.Get(); }

 private:
  float Clamp(float v) const;
  void Redraw(float v);

  float m_LowValue = 0;
  float m_HighValue = 100;
  float m_Value = 0;
  pf::Ref<pf::tk::VisualElement> m_Background;
  pf::Ref<pf::tk::VisualElement> m_Progress;
};

}  // namespace hm
