/*
 * Keeps the selection clock shared by the derived groups: an accepted selection stamps real time,
 * and LegalSelect measures from that stamp.
 */
#include "ui/widgets/QF_TabGroupBase.h"

#include <algorithm>

#include "platform/core/World.h"

namespace hm {

double QF_TabGroupBase::RealTime() {
  return pf::World::Current() ? pf::World::Current()->clock().realtimeSinceStartup() : 0;
}

bool QF_TabGroupBase::SetTableSelect(int) {
  if (m_kTabButtonList.empty()) return false;
  m_fLastSelectTime = RealTime();
  return true;
}

// SetTableSelect does not ask this itself. The comparison is strict: with an interval of 0.5,
// exactly 0.5 s is still too early.
bool QF_TabGroupBase::LegalSelect() const {
  return m_fTimeInterval <= 0 || m_fTimeInterval < std::max(RealTime() - m_fLastSelectTime, 0.0);
}

void QF_TabGroupBase::Start() {
  m_fLastSelectTime = 0;
  Reset();
}

}  // namespace hm
