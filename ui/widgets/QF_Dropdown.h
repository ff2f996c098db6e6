#pragma once
// A folding list of text options. The items are copies of a template QF_DropdownOption under
// the content layout, one per option in option order; the option list node folds and opens on
// the dropdown's button. OnValueChanged fires with the new index when the player picks an
// option other than the selected one; selections made by code (a default, SetSelect) never fire.
#include <vector>

#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/canvas/UIEvent.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/widgets/QF_DropdownOption.h"

namespace hm {

class QF_Dropdown : public pf::Component {
 public:
  using Option = QF_DropdownOption::Option;
  using ValueChangeEvent = pf::UIEvent<int>;

  pf::Ref<pf::RichText> m_kTextSelect;
  pf::Ref<pf::Image> m_kArrow;
  pf::Ref<pf::RectTransform> m_kScrollRectNode;
  pf::Ref<pf::CanvasGroup> m_kScrollRectCanvasGroup;
  pf::Ref<pf::VerticalLayoutGroup> m_kContentLayout;
  pf::Ref<pf::ToggleGroup> m_kToggleGroup;
  pf::Ref<QF_DropdownOption> m_kTemp_DropdownItem;
  std::vector<Option> m_kOptionList;
  ValueChangeEvent m_kOnValueChangeEvent;

  static constexpr float m_fAppearDuration = 0.167f;
  static constexpr float m_fDisappearDuration = 0.216f;
  static constexpr float m_fDisappearDelay = 0.1f;

  // Default index 0, or -1 for an empty list. Initialises first when that has not run yet.
  void SetOptionList(std::vector<Option> list);
  void SetOptionList(std::vector<Option> list, int defaultIndex);
  void AddOption(Option option);
  void RemoveOption(int index);
  void ClearOption();
  // Selects without notification (a negative index clears the selection); an index at or
  // beyond the option count is ignored.
  void SetSelect(int index);
  void HideOptionList();

  pf::Button* Button();
  ValueChangeEvent& OnValueChanged() { return m_kOnValueChangeEvent; }
  const std::vector<Option>& OptionList() const { return m_kOptionList; }
  float PaddingVertical() const;
  float Spacing() const;
  int SelectIndex() const { return m_iSelectIndex; }
  // True while the option list is folded away.
  bool Folded() const { return m_bExpand; }
  const std::vector<pf::Ref<QF_DropdownOption>>& OptionItems() const { return m_kOptionItemList; }

  void Start() override { Init(); }
  void OnDestroy() override;

 private:
  void Init();
  void Rebuild(int defaultIndex);
  void Select(int index, bool byPlayer);
  void RefreshSelectedText();
  void FoldToggle();
  pf::Transform* ArrowTransform() const;

  std::vector<pf::Ref<QF_DropdownOption>> m_kOptionItemList;
  bool m_bExpand = true;
  int m_iSelectIndex = -1;
  bool m_isInit = false;
  pf::Ref<pf::Button> m_kButton;
};

}  // namespace hm
