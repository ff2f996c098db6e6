/*
 * Builds a fixed tree of named elements once, then keeps the value label and the bar's size in
 * step with the numbers. The setters for direction, value and high value skip an unchanged input
 * and otherwise go through Refresh. The title takes its own path and does not touch the bar.
 * Elements are reached through references that are checked before use.
 */
#include "ui/widgets/ProgressComponent.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace hm {
namespace {

// Creates a T, gives it a name and a style class and appends it to the parent, so the order of
// calls is the order of the children.
template <typename T>
T* Part(pf::tk::VisualElement* parent, const char* name, const std::string& cls) {
  auto* e = pf::tk::VisualElement::Create<T>();
  e->SetName(name);
  e->AddToClassList(cls);
  parent->hierarchy().Add(e);
  return e;
}

}  // namespace

const std::string ProgressComponent::ClassNames::ProgressBarBackground = "progress-bar__background";
const std::string ProgressComponent::ClassNames::ProgressBarProgress = "progress-bar__progress";
const std::string ProgressComponent::ClassNames::ProgressBarTitle = "progress-bar__title";
const std::string ProgressComponent::ClassNames::ProgressBarLabel = "progress-bar__label";
const std::string ProgressComponent::ClassNames::ProgressBarContainer = "progress-bar__container";
const std::string ProgressComponent::ClassNames::ProgressBarTitleBackground = "progress-bar__title_background";

ProgressComponent::ProgressComponent() {
  AddToClassList(ClassNames::ProgressBarContainer);
  // A parent has to be created before its child: the title goes into the title background, the
  // progress into the background and the value label into the progress.
  m_kTitleBackground = Part<VisualElement>(this, "Title_Background", ClassNames::ProgressBarTitleBackground);
  m_kTitle = Part<pf::tk::Label>(m_kTitleBackground.Get(), "Title", ClassNames::ProgressBarTitle);
  m_kBackground = Part<VisualElement>(this, "Background", ClassNames::ProgressBarBackground);
  m_kProgress = Part<VisualElement>(m_kBackground.Get(), "Progress", ClassNames::ProgressBarProgress);
  m_kLabel = Part<pf::tk::Label>(m_kProgress.Get(), "HealthBarStat", ClassNames::ProgressBarLabel);
}

void ProgressComponent::SetDirection(Direction d) {
  if (d == _dir) return;
  _dir = d;
  Refresh(_value, _highValue);
}

void ProgressComponent::SetValue(int v) {
  if (v == _value) return;
  _value = v;
  Refresh(_value, _highValue);
}

void ProgressComponent::SetHighValue(int v) {
  if (v == _highValue) return;
  _highValue = v;
  Refresh(_value, _highValue);
}

std::string ProgressComponent::HealthBarTitle() const {
  const pf::tk::Label* t = m_kTitle.Get();
  return t ? t->text() : _title;
}

void ProgressComponent::SetHealthBarTitle(std::string title) {
  // Stored as well as shown, so HealthBarTitle has an answer when the label is gone.
  _title = std::move(title);
  if (pf::tk::Label* t = m_kTitle.Get()) t->SetText(_title);
}

void ProgressComponent::Refresh(int value, int high) {
  // The label gets the raw numbers, even those the bar cannot show: 150 of 100 reads "150/100"
  // while the bar stays at 100 percent.
  if (pf::tk::Label* l = m_kLabel.Get()) l->SetText(pf::Cat(value, "/", high));
  pf::tk::VisualElement* progress = m_kProgress.Get();
  if (high <= 0 || !progress) return;
  // Computed in double because value * 100 would overflow an int above about 21 million. 30 of 120
  // gives 25, and a negative value gives 0.
  const auto p = static_cast<float>(std::clamp(static_cast<double>(value) * 100.0 / high, 0.0, 100.0));
  if (_dir == Direction::Horizontal) progress->style().width = pf::tk::Length::Percent(p);
  else if (_dir == Direction::Vertical) progress->style().height = pf::tk::Length::Percent(p);
}

}  // namespace hm
