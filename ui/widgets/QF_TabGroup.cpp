/*
 * Passes one selection change on to the buttons, once the base class has refused an empty list or
 * stamped the time.
 */
#include "ui/widgets/QF_TabGroup.h"

#include "ui/widgets/QF_TabButton.h"

namespace hm {

bool QF_TabGroup::SetTableSelect(int iTableID) {
  if (!QF_TabGroupBase::SetTableSelect(iTableID)) return false;
  const int last = m_iCurSelectID;
  // Stored before the buttons are told, so IsTabButtonSelect already answers for the new ID while
  // their OnSelect runs.
  m_iCurSelectID = iTableID;
  // Copies: a button's look may change the list.
  const auto buttons = m_kTabButtonList;
  for (const auto& b : buttons)
    if (QF_TabButton* button = b.Get()) button->OnSelect(iTableID, last);
  return true;
}

void QF_TabGroup::Reset() {
  if (m_bDefault) {
    SetTableSelect(m_iDefaultID);
    return;
  }
  if (bManualReset) return;
  const auto buttons = m_kTabButtonList;
  for (const auto& b : buttons)
    if (QF_TabButton* button = b.Get()) button->OnSelect(false);
  m_iCurSelectID = -1;
}

}  // namespace hm
