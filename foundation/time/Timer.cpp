/*
 * Derives elapsed time from a start time and the current clock instead of counting it up. Update
 * drives the timer: it runs the per-frame action, then checks for the end and completes or
 * restarts. Pausing and cancelling each store the elapsed time reached, and the presence of that
 * value is also the state flag. Once done, a timer ignores Update, Pause, Resume and Cancel.
 */
#include "foundation/time/Timer.h"

#include "platform/core/World.h"

namespace hm {

Timer::Timer(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate,
             bool isLooped, bool usesRealTime, pf::Component* autoDestroyOwner)
    : m_OnComplete(std::move(onComplete)),
      m_OnUpdate(std::move(onUpdate)),
      m_AutoDestroyOwner(autoDestroyOwner),
      m_HasAutoDestroyOwner(autoDestroyOwner != nullptr),
      m_fDuration(duration),
      m_bIsLooped(isLooped),
      m_bUsesRealTime(usesRealTime) {
  m_StartTime = m_LastUpdateTime = Now();
}

double Timer::Now() const {
  const pf::World* world = pf::World::Current();
  if (world == nullptr) return 0;
  return m_bUsesRealTime ? world->clock().realtimeSinceStartup() : world->clock().time();
}

double Timer::Elapsed(double now) const {
  if (m_bIsCompleted || now >= m_StartTime + m_fDuration) return m_fDuration;
  if (m_TimeElapsedBeforeCancel) return *m_TimeElapsedBeforeCancel;
  if (m_TimeElapsedBeforePause) return *m_TimeElapsedBeforePause;
  return now - m_StartTime;
}

void Timer::Cancel() {
  if (IsDone()) return;
  // Read before the pause value is cleared, since a paused timer takes its elapsed time from that
  // value.
  m_TimeElapsedBeforeCancel = Elapsed(Now());
  m_TimeElapsedBeforePause.reset();
}

void Timer::Pause() {
  if (IsPaused() || IsDone()) return;
  m_TimeElapsedBeforePause = Elapsed(Now());
}

void Timer::Resume() {
  if (!IsPaused() || IsDone()) return;
  m_TimeElapsedBeforePause.reset();
}

float Timer::GetTimeElapsed() const { return static_cast<float>(Elapsed(Now())); }

float Timer::GetTimeRemaining() const { return m_fDuration - GetTimeElapsed(); }

float Timer::GetRatioComplete() const {
  if (m_fDuration == 0) return 1.0f;
  return GetTimeElapsed() / m_fDuration;
}

float Timer::GetRatioRemaining() const {
  if (m_fDuration == 0) return 0.0f;
  return GetTimeRemaining() / m_fDuration;
}

void Timer::Update() {
  if (IsDone()) return;
  const double now = Now();
  if (IsPaused()) {
    // The start moves along with the clock while paused. With a 2 s timer paused at 0.5 s for 10
    // s, the start ends up 10 s later and 1.5 s still remain.
    m_StartTime += now - m_LastUpdateTime;
    m_LastUpdateTime = now;
    return;
  }
  m_LastUpdateTime = now;
  if (m_OnUpdate) m_OnUpdate(static_cast<float>(Elapsed(now)));
  // The per-frame action may have cancelled the timer or destroyed its owner.
  if (IsDone()) return;
  if (now >= m_StartTime + m_fDuration) {
    if (m_OnComplete) m_OnComplete();
    if (m_bIsLooped) {
      // The next period begins at this frame, not at the exact end of the last one, so one update
      // completes a looped timer at most once.
      m_StartTime = now;
    } else {
      m_bIsCompleted = true;
    }
  }
}

}  // namespace hm
