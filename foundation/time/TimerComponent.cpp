/*
 * Drives registered timers from a hook in the world's Timers phase, held only while the component
 * is enabled. New timers wait in a queue that the next update merges into the running list. That
 * update then steps a snapshot of the list and finally removes the timers that are done.
 */
#include "foundation/time/TimerComponent.h"

#include <algorithm>

#include "platform/core/World.h"

namespace hm {

TimerComponent::TimerPtr TimerComponent::Register(float duration, std::function<void()> onComplete,
                                                  std::function<void(float)> onUpdate, bool isLooped,
                                                  bool useRealTime, pf::Component* autoDestroyOwner) {
  auto timer = std::make_shared<Timer>(duration, std::move(onComplete), std::move(onUpdate), isLooped,
                                       useRealTime, autoDestroyOwner);
  RegisterTimer(timer);
  return timer;
}

void TimerComponent::RegisterTimer(TimerPtr timer) {
  if (timer) m_TimersToAdd.push_back(std::move(timer));
}

void TimerComponent::Cancel(const TimerPtr& timer) {
  if (timer) timer->Cancel();
}

void TimerComponent::Pause(const TimerPtr& timer) {
  if (timer) timer->Pause();
}

void TimerComponent::Resume(const TimerPtr& timer) {
  if (timer) timer->Resume();
}

void TimerComponent::CancelAllTimers() {
  // Timers still ahead in a running snapshot are marked here too, so their Update returns without
  // calling an action.
  for (const TimerPtr& timer : m_Timers) timer->Cancel();
  m_Timers = {};
  m_TimersToAdd = {};
}

void TimerComponent::OnEnable() {
  if (pf::World* world = GetWorld()) {
    m_kHook = world->OnPhase(pf::FramePhase::Timers, [this] { UpdateAllTimers(); });
  }
}

void TimerComponent::OnDisable() { m_kHook.Reset(); }

void TimerComponent::UpdateAllTimers() {
  if (!m_TimersToAdd.empty()) {
    // Merged before the snapshot is taken, so a timer registered between frames is stepped in the
    // very next one.
    m_Timers.insert(m_Timers.end(), m_TimersToAdd.begin(), m_TimersToAdd.end());
    m_TimersToAdd.clear();
  }
  // Actions may register, cancel or clear timers: walk a snapshot that keeps each one alive.
  const std::vector<TimerPtr> running = m_Timers;
  for (const TimerPtr& timer : running) timer->Update();
  // Works on the current list, which an action may have emptied, and not on the snapshot.
  std::erase_if(m_Timers, [](const TimerPtr& t) { return t->IsDone(); });
}

}  // namespace hm
