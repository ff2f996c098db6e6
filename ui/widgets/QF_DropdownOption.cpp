/*
 * Binds one list item to an option: Init fills in index, text, toggle and callback, a toggle
 * change runs OnToggle, and ReUse unbinds the item. An item must go through ReUse before each
 * further Init, because Init adds a listener without removing the earlier one.
 */
#include "ui/widgets/QF_DropdownOption.h"

#include <algorithm>
#include <utility>

namespace hm {

void QF_DropdownOption::Init(int iIndex, const Option& kOption, pf::ToggleGroup* kGroup, bool bDefaultSelect,
                             SelectCallback kSelectCallback) {
  m_iIndex = iIndex;
  m_kOption = kOption;
  m_kSelectCallback = std::move(kSelectCallback);
  if (pf::Toggle* t = m_kToggle.Get()) {
    t->onValueChanged.AddListener([self = pf::Ref<QF_DropdownOption>(this)](bool isOn) {
      if (QF_DropdownOption* o = self.Get()) o->OnToggle(isOn);
    });
    t->SetGroup(kGroup);
    // Set without notification so a default isn't reported as a pick; OnToggle then doesn't run,
    // hence the direct colour call below.
    t->SetIsOnWithoutNotify(bDefaultSelect);
  }
  if (pf::RichText* text = m_kOptionText.Get()) text->SetText(m_kOption.m_kContent);
  SetTextColor(bDefaultSelect);
}

void QF_DropdownOption::ReUse() {
  m_iIndex = -1;
  m_kOption = {};
  m_kSelectCallback = nullptr;
  if (pf::Toggle* t = m_kToggle.Get()) t->onValueChanged.RemoveAllListeners();
}

void QF_DropdownOption::SetSelect(int selectIndex) {
  if (pf::Toggle* t = m_kToggle.Get()) t->SetIsOnWithoutNotify(selectIndex == m_iIndex);
}

float QF_DropdownOption::PreferredWidth() const {
  const pf::LayoutElement* e = m_kLayoutElement.Get();
  return e ? std::max(e->preferredWidth(), 0.0f) : 0.0f;  // -1: unset
}

float QF_DropdownOption::PreferredHeight() const {
  const pf::LayoutElement* e = m_kLayoutElement.Get();
  // An unset height of -1 counts as 0, so it can't shrink the sum the dropdown builds.
  return e ? std::max(e->preferredHeight(), 0.0f) : 0.0f;
}

void QF_DropdownOption::OnToggle(bool isOn) {
  SetTextColor(isOn);
  if (isOn && m_kSelectCallback) {
    const SelectCallback callback = m_kSelectCallback;  // the call may reset this item
    callback(m_iIndex);
  }
}

void QF_DropdownOption::SetTextColor(bool selected) {
  if (pf::RichText* text = m_kOptionText.Get()) {
    text->color = selected ? m_kText_NormalColor : m_kText_SelectColor;
    // The colour is written as a plain field, so the text is marked for redraw by hand.
    text->SetVerticesDirty();
  }
}

}  // namespace hm
