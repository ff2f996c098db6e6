#pragma once
// One registered timer: a duration on scaled game time or on real time, a completion action,
// a per-frame action receiving the elapsed seconds, pause/resume/cancel and an optional owner
// whose destruction ends it. Times are read from the current world's clock. Main thread.
#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class Timer {
 public:
  Timer(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate,
        bool isLooped, bool usesRealTime, pf::Component* autoDestroyOwner);

  float Duration() const { return m_fDuration; }
  bool IsLooped() const { return m_bIsLooped; }
  bool IsCompleted() const { return m_bIsCompleted; }
  bool UsesRealTime() const { return m_bUsesRealTime; }
  bool IsPaused() const { return m_TimeElapsedBeforePause.has_value(); }
  bool IsCancelled() const { return m_TimeElapsedBeforeCancel.has_value(); }
  bool IsOwnerDestroyed() const { return m_HasAutoDestroyOwner && !m_AutoDestroyOwner; }
  bool IsDone() const { return m_bIsCompleted || IsCancelled() || IsOwnerDestroyed(); }

  void Cancel();
  void Pause();
  void Resume();

  float GetTimeElapsed() const;
  float GetTimeRemaining() const;
  // A zero duration counts as complete: ratio complete 1, ratio remaining 0.
  float GetRatioComplete() const;
  float GetRatioRemaining() const;

  // One step of the timer (the timer service runs it each frame).
  void Update();

 private:
  double Now() const;
  double Elapsed(double now) const;

  std::function<void()> m_OnComplete;
  std::function<void(float)> m_OnUpdate;
  double m_StartTime = 0;
  double m_LastUpdateTime = 0;
  std::optional<double> m_TimeElapsedBeforeCancel;
  std::optional<double> m_TimeElapsedBeforePause;
  pf::Ref<pf::Component> m_AutoDestroyOwner;
  bool m_HasAutoDestroyOwner = false;
  float m_fDuration = 0;
  bool m_bIsLooped = false;
  bool m_bIsCompleted = false;
  bool m_bUsesRealTime = false;
};

}  // namespace hm
