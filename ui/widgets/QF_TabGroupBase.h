#pragma once
// The part shared by the tab groups: the buttons, whether the default selection is made at
// start and on reset, and the shortest real time between two accepted selections (0 .. 3 s).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class QF_TabButton;

class QF_TabGroupBase : public pf::Component {
 public:
  std::vector<pf::Ref<QF_TabButton>> m_kTabButtonList;
  bool m_bDefault = true;
  float m_fTimeInterval = 0;
  // Real time of the last accepted selection.
  double m_fLastSelectTime = 0;

  bool UseDefault() const { return m_bDefault; }
  float TimeInterval() const { return m_fTimeInterval; }

  virtual bool IsTabButtonSelect(int iTabButtonID) const = 0;
  virtual void Reset() = 0;
  // False, with nothing changed, when there are no buttons; otherwise records the time.
  virtual bool SetTableSelect(int iTableID);
  // Whether a selection now keeps the time interval.
  bool LegalSelect() const;

  void Start() override;

 protected:
  static double RealTime();
};

}  // namespace hm
