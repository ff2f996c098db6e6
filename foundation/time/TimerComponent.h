#pragma once
// The timer service: runs registered timers once per frame in the Timers phase, in
// registration order. Timers registered during an update are first updated in the next frame.
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/time/Timer.h"
#include "platform/core/PhaseHook.h"
#include "platform/framework/FrameworkComponent.h"

namespace hm {

class TimerComponent : public pf::FrameworkComponent {
 public:
  using TimerPtr = std::shared_ptr<Timer>;

  TimerComponent() { RegisterAs(this); }

  // Creates and queues a timer; the caller keeps it to cancel it.
  TimerPtr Register(float duration, std::function<void()> onComplete,
                    std::function<void(float)> onUpdate = {}, bool isLooped = false,
                    bool useRealTime = false, pf::Component* autoDestroyOwner = nullptr);
  void RegisterTimer(TimerPtr timer);

  // Null timers are ignored.
  void Cancel(const TimerPtr& timer);
  void Pause(const TimerPtr& timer);
  void Resume(const TimerPtr& timer);
  // Cancels every running timer and starts over with empty lists (queued timers are dropped
  // uncancelled). Safe from inside a timer's action.
  void CancelAllTimers();

  const std::vector<TimerPtr>& Timers() const { return m_Timers; }

  void OnEnable() override;
  void OnDisable() override;

  // One service update (run each frame in the Timers phase).
  void UpdateAllTimers();

 private:
  std::vector<TimerPtr> m_Timers;
  std::vector<TimerPtr> m_TimersToAdd;
  pf::PhaseHook m_kHook;
};

}  // namespace hm
