#pragma once
// One item of a QF_Dropdown: a toggle in the dropdown's group and the option's text. The text
// takes m_kText_NormalColor while the toggle is on (the chosen item) and m_kText_SelectColor
// while it is off.
#include <functional>
#include <string>

#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hm {

class QF_DropdownOption : public pf::Component {
 public:
  struct Option {
    Option() = default;
    explicit Option(std::string content) : m_kContent(std::move(content)) {}
    std::string m_kContent;
  };
  using SelectCallback = std::function<void(int)>;

  pf::Ref<pf::Toggle> m_kToggle;
  pf::Ref<pf::RichText> m_kOptionText;
  pf::Ref<pf::LayoutElement> m_kLayoutElement;
  pf::Color m_kText_NormalColor{0, 0, 0, 1};
  pf::Color m_kText_SelectColor{0, 0, 0, 1};

  void Init(int iIndex, const Option& kOption, pf::ToggleGroup* kGroup, bool bDefaultSelect,
            SelectCallback kSelectCallback);
  // Holds no option again: index -1, no callback, no run-time toggle listeners.
  void ReUse();
  // The toggle on exactly for selectIndex, without notification.
  void SetSelect(int selectIndex);

  int DataIndex() const { return m_iIndex; }
  const Option& CurrentOption() const { return m_kOption; }
  float PreferredWidth() const;
  float PreferredHeight() const;

  void OnDestroy() override { ReUse(); }

 private:
  void OnToggle(bool isOn);
  void SetTextColor(bool selected);

  SelectCallback m_kSelectCallback;
  int m_iIndex = -1;
  Option m_kOption;
};

}  // namespace hm
