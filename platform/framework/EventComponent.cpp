/*
 * Awake hooks Drain into the world's Events phase; OnDestroy resets that hook before Shutdown
 * releases the events still queued and drops the handlers.
 */
#include "platform/framework/EventComponent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {

void EventComponent::Awake() {
  World* world = GetWorld();
  if (world == nullptr) {
    Log::Error("[EventComponent.Awake] No world to drain the event queue in.");
    return;
  }
  m_kDrainHook = world->OnPhase(FramePhase::Events, [this] { Drain(); });
}

void EventComponent::OnDestroy() {
  m_kDrainHook.Reset();
  Shutdown();
}

}  // namespace pf
