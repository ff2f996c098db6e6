#pragma once
// A tab group with one selected tab. Every selection tells each button the current and the
// last ID, in list order; selecting the current ID again repeats that with last = current.
// Reset selects the default ID when UseDefault is set; otherwise it unselects every button,
// unless bManualReset is set, which leaves everything as it is.
#include "ui/widgets/QF_TabGroupBase.h"

namespace hm {

class QF_TabGroup : public QF_TabGroupBase {
 public:
  int m_iDefaultID = 0;
  bool bManualReset = false;

  int DefaultID() const { return m_iDefaultID; }
  void SetDefaultID(int id) { m_iDefaultID = id; }
  int CurSelectID() const { return m_iCurSelectID; }

  bool SetTableSelect(int iTableID) override;
  bool IsTabButtonSelect(int iTabButtonID) const override { return iTabButtonID == m_iCurSelectID; }
  void Reset() override;

 private:
  int m_iCurSelectID = -1;
};

}  // namespace hm
