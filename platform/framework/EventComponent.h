#pragma once
// The event service: an EventBus drained once per frame in the world's Events phase.
// Handler signature: void(void* sender, BaseEventArgs& e); see EventHandler and EventBus.
#include "platform/core/PhaseHook.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class EventComponent : public FrameworkComponent, public EventBus {
 public:
  EventComponent() { RegisterAs(this); }

  void Awake() override;
  void OnDestroy() override;

 private:
  PhaseHook m_kDrainHook;
};

}  // namespace pf
