#pragma once
// RAII subscription: subscribes on construction and unsubscribes when destroyed or reset.
// Safe to outlive its bus. Main thread only.
#include <memory>
#include <string_view>

#include "platform/framework/EventBus.h"

namespace pf {

class EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(EventBus& bus, int id, EventHandler handler);
  EventSubscription(EventBus& bus, std::string_view tag, EventHandler handler);
  EventSubscription(EventSubscription&& o) noexcept;
  EventSubscription& operator=(EventSubscription&& o) noexcept;
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription() { Reset(); }

  void Reset();
  bool active() const { return m_pBus != nullptr && !m_kLife.expired(); }

 private:
  EventBus* m_pBus = nullptr;
  std::weak_ptr<const bool> m_kLife;
  int m_iId = 0;
  EventHandler m_kHandler;
};

}  // namespace pf
