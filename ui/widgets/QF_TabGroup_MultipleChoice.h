#pragma once
// A tab group whose clicks toggle IDs in a list of selected IDs, kept in the order of
// selection. Buttons hear only the one-argument OnSelect, so animated tabs never move here.
// Reset empties the selection, then selects the default IDs in order when UseDefault is set
// and there are any, else unselects every button.
#include <vector>

#include "ui/widgets/QF_TabGroupBase.h"

namespace hm {

class QF_TabGroup_MultipleChoice : public QF_TabGroupBase {
 public:
  std::vector<int> m_kDefaultIDList;

  const std::vector<int>& CurSelectIDList() const { return m_kCurSelectIDList; }

  bool SetTableSelect(int iTableID) override;
  bool IsTabButtonSelect(int iTabButtonID) const override;
  void Reset() override;
  // Appends unless already listed.
  void AddMultipleDefaultID(int iID);
  void ClearDefaultIDList(bool bReset);

 private:
  std::vector<int> m_kCurSelectIDList;
};

}  // namespace hm
