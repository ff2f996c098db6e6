/*
 * Ties one handler registration to the lifetime of a movable object. A handle records the bus only
 * if its own subscription was accepted, and Reset undoes exactly that registration.
 */
#include "platform/framework/EventSubscription.h"

#include <utility>

#include "platform/core/TextHash.h"

namespace pf {

EventSubscription::EventSubscription(EventBus& bus, int id, EventHandler handler)
    : m_iId(id), m_kHandler(std::move(handler)) {
  // Subscribe returns no result, so a refusal is detected beforehand; otherwise a duplicate handle
  // would later remove the first one's registration.
  if (bus.Check(id, m_kHandler) || !m_kHandler.IsValid()) {
    bus.Subscribe(id, m_kHandler);  // logs the refusal; this handle then owns nothing
    return;
  }
  bus.Subscribe(id, m_kHandler);
  m_pBus = &bus;
  m_kLife = bus.LifeToken();
}

EventSubscription::EventSubscription(EventBus& bus, std::string_view tag, EventHandler handler)
    : EventSubscription(bus, TextHash(tag), std::move(handler)) {}

EventSubscription::EventSubscription(EventSubscription&& o) noexcept
    : m_pBus(std::exchange(o.m_pBus, nullptr)),
      m_kLife(std::move(o.m_kLife)),
      m_iId(o.m_iId),
      m_kHandler(std::move(o.m_kHandler)) {}

EventSubscription& EventSubscription::operator=(EventSubscription&& o) noexcept {
  if (this != &o) {
    Reset();
    m_pBus = std::exchange(o.m_pBus, nullptr);
    m_kLife = std::move(o.m_kLife);
    m_iId = o.m_iId;
    m_kHandler = std::move(o.m_kHandler);
  }
  return *this;
}

void EventSubscription::Reset() {
  // The life token is tested before m_pBus is dereferenced; Check then avoids a warning if the
  // handler is already gone.
  if (m_pBus != nullptr && !m_kLife.expired() && m_pBus->Check(m_iId, m_kHandler)) {
    m_pBus->Unsubscribe(m_iId, m_kHandler);
  }
  m_pBus = nullptr;
  m_kLife.reset();
}

}  // namespace pf
