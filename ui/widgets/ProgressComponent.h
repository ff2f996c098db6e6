#pragma once
// A retained-mode bar with a title: a title background holding the title label, and a
// background holding the progress element, which holds the value label ("value/high"). A
// change of the direction, the value or the high value refreshes the label and, for a high
// value above 0, sizes the progress to value / high in percent (width when horizontal, height
// when vertical).
#include <string>

#include "platform/core/Ref.h"
#include "platform/toolkit/TextElement.h"

namespace hm {

class ProgressComponent : public pf::tk::VisualElement {
 public:
  enum class Direction { Horizontal = 1, Vertical = 2 };

  struct ClassNames {
    static const std::string ProgressBarBackground;
    static const std::string ProgressBarProgress;
    static const std::string ProgressBarTitle;
    static const std::string ProgressBarLabel;
    static const std::string ProgressBarContainer;
    static const std::string ProgressBarTitleBackground;
  };

  ProgressComponent();

  std::string_view typeName() const override { return "ProgressComponent"; }

  Direction direction() const { return _dir; }
  void SetDirection(Direction d);
  int value() const { return _value; }
  void SetValue(int v);
  int lowValue() const { return _lowValue; }
  void SetLowValue(int v) { _lowValue = v; }
  int highValue() const { return _highValue; }
  void SetHighValue(int v);
  // The text shown in the title label.
  std::string HealthBarTitle() const;
  void SetHealthBarTitle(std::string title);

  pf::tk::VisualElement* titleBackground() const { return m_kTitleBackground.Get(); }
  pf::tk::Label* title() const { return m_kTitle.Get(); }
  pf::tk::VisualElement* background() const { return m_kBackground.Get(); }
  pf::tk::VisualElement* progress() const { return m_kProgress.Get(); }
  pf::tk::Label* label() const { return m_kLabel.Get(); }

 private:
  void Refresh(int value, int high);

  Direction _dir = Direction::Horizontal;
  int _value = 0;
  int _lowValue = 0;
  int _highValue = 100;
  std::string _title;
  pf::Ref<pf::tk::VisualElement> m_kTitleBackground;
  pf::Ref<pf::tk::Label> m_kTitle;
  pf::Ref<pf::tk::VisualElement> m_kBackground;
  pf::Ref<pf::tk::VisualElement> m_kProgress;
  pf::Ref<pf::tk::Label> m_kLabel;
};

}  // namespace hm
