/*
 * Toggles IDs in the selected list, then tells the buttons their state as read back from that
 * list. Reset sends the defaults through the same toggle, so it has to empty the list first.
 */
#include "ui/widgets/QF_TabGroup_MultipleChoice.h"

#include <algorithm>

#include "ui/widgets/QF_TabButton.h"

namespace hm {

bool QF_TabGroup_MultipleChoice::SetTableSelect(int iTableID) {
  if (!QF_TabGroupBase::SetTableSelect(iTableID)) return false;
  if (auto it = std::find(m_kCurSelectIDList.begin(), m_kCurSelectIDList.end(), iTableID);
      it != m_kCurSelectIDList.end())
    m_kCurSelectIDList.erase(it);
  else
    m_kCurSelectIDList.push_back(iTableID);
  const auto buttons = m_kTabButtonList;
  for (const auto& b : buttons)
    if (QF_TabButton* button = b.Get()) button->OnSelect(IsTabButtonSelect(button->ID()));
  return true;
}

bool QF_TabGroup_MultipleChoice::IsTabButtonSelect(int iTabButtonID) const {
  return std::find(m_kCurSelectIDList.begin(), m_kCurSelectIDList.end(), iTabButtonID) != m_kCurSelectIDList.end();
}

void QF_TabGroup_MultipleChoice::Reset() {
  m_kCurSelectIDList.clear();
  if (m_bDefault && !m_kDefaultIDList.empty()) {
    // A copy, so the loop holds if a button changes the defaults while it is being told.
    const std::vector<int> defaults = m_kDefaultIDList;
    // Each call toggles, so the defaults have to be distinct: 2, 3, 2 would leave only 3 selected.
    for (int id : defaults) SetTableSelect(id);
    return;
  }
  const auto buttons = m_kTabButtonList;
  for (const auto& b : buttons)
    if (QF_TabButton* button = b.Get()) button->OnSelect(false);
}

void QF_TabGroup_MultipleChoice::AddMultipleDefaultID(int iID) {
  if (std::find(m_kDefaultIDList.begin(), m_kDefaultIDList.end(), iID) == m_kDefaultIDList.end())
    m_kDefaultIDList.push_back(iID);
}

void QF_TabGroup_MultipleChoice::ClearDefaultIDList(bool bReset) {
  m_kDefaultIDList.clear();
  if (bReset) Reset();
}

}  // namespace hm
