/*
 * Measures an interval as the difference between the current clock reading and a stored start,
 * with no ticking needed.
 */
#include "foundation/utility/TimeStepCheck.h"

#include "platform/core/World.h"

namespace hm {

TimeStepCheck::TimeStepCheck(TimeSource source) : m_kSource(std::move(source)) {}

float TimeStepCheck::Now() const {
  if (m_kSource) return static_cast<float>(m_kSource(m_bIgnoreTimeScale));
  const pf::World* world = pf::World::Current();
  if (!world) return 0.0f;
  return static_cast<float>(m_bIgnoreTimeScale ? world->clock().unscaledTime()
                                               : world->clock().time());
}

void TimeStepCheck::Init(float fExpireTime, bool bIgnoreTimeScale) {
  m_fExpireTime = fExpireTime;
  m_bIgnoreTimeScale = bIgnoreTimeScale;
  // Must come last: Now reads the clock flag set above.
  Reset();
}

void TimeStepCheck::Reset() { m_fLastExpireTime = Now(); }

bool TimeStepCheck::Check() {
  const float now = Now();
  if (now < m_fLastExpireTime + m_fExpireTime) return false;
  // Restarts from now, not from the due time. With interval 0.25 and start 1.0, a check at 1.6
  // passes once and the next is due at 1.85.
  m_fLastExpireTime = now;
  return true;
}

float TimeStepCheck::GetUnExpirePercent() const {
  if (!(m_fExpireTime > 0.0f)) return 1.0f;
  const float p = (Now() - m_fLastExpireTime) / m_fExpireTime;
  return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

}  // namespace hm
