/*
 * Draws a vertical bar from two nested elements by moving the top edge of the inner one. Value and
 * range setters, as well as geometry changes, end in Redraw, which derives the offset from the
 * stored value and the background's laid-out height.
 */
#include "ui/widgets/VerticalProgressBar.h"

#include <algorithm>
#include <cmath>

namespace hm {

const std::string VerticalProgressBar::class_name = "vertical-progress-bar";
const std::string VerticalProgressBar::class_name_background = "vertical-progress-bar__background";
const std::string VerticalProgressBar::class_name_progress = "vertical-progress-bar__progress";

VerticalProgressBar::VerticalProgressBar() {
  AddToClassList(class_name);
  auto* background = VisualElement::Create();
  background->AddToClassList(class_name_background);
  hierarchy().Add(background);
  m_Background = background;
  auto* progress = VisualElement::Create();
  progress->AddToClassList(class_name_progress);
  background->hierarchy().Add(progress);
  m_Progress = progress;
  // No layout exists yet in the constructor, so this callback places the fill once a height is
  // known.
  RegisterCallback<pf::tk::GeometryChangedEvent>([this](pf::tk::GeometryChangedEvent&) { Redraw(m_Value); });
}

float VerticalProgressBar::Clamp(float v) const {
  if (v < m_LowValue) return m_LowValue;
  if (v > m_HighValue) return m_HighValue;
  return v;
}

void VerticalProgressBar::SetLowValue(float v) {
  m_LowValue = v;
  Redraw(m_Value);
}

void VerticalProgressBar::SetHighValue(float v) {
  m_HighValue = v;
  Redraw(m_Value);
}

void VerticalProgressBar::SetValue(float v) {
  if (v == m_Value) return;
  if (panel()) {
    // The event is built before the store, while m_Value still holds the previous value, and is
    // sent after it, so handlers already read the new one.
    auto e = pf::tk::ChangeEvent<float>::GetPooled(m_Value, v);
    e->SetTarget(this);
    SetValueWithoutNotify(v);
    SendEvent(e);
  } else {
    SetValueWithoutNotify(v);
  }
}

void VerticalProgressBar::SetValueWithoutNotify(float v) {
  m_Value = Clamp(v);
  Redraw(m_Value);
}

void VerticalProgressBar::Redraw(float v) {
  pf::tk::VisualElement* progress = m_Progress.Get();
  if (!progress) return;
  // The range may have changed since v was stored; clamping here affects the drawing and leaves
  // m_Value alone.
  v = Clamp(v);
  float offset = 0;
  const pf::tk::VisualElement* background = m_Background.Get();
  const float h = background ? background->layout().height : pf::tk::kNaN;
  if (!std::isnan(h)) {
    // With a height of 102, a high value of 100 and a value of 50, a is 100 and the top is 50. A
    // value of 0 gives a top of 99.
    const float a = h - 2;
    // With no positive range the bar shows empty (its one pixel).
    const float filled = m_HighValue > 0 ? a * v / m_HighValue : 0.0f;
    offset = a - std::max(filled, 1.0f);
  }
  // A height below 3 makes the offset negative, and the previous top is kept.
  if (offset < 0) return;
  progress->style().top = offset;
}

}  // namespace hm
