#pragma once
// An analytics milestone was reached. Fired with FireNow, so the analytics service records it
// in the order the milestones happen.
#include "foundation/events/GameEventArgs.h"
#include "foundation/events/GameStatus.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class GameStatusArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<GameStatusArgs>();
  int Id() const override { return EventId; }

  static GameStatusArgs* Create(GameStatus status) {
    auto* e = pf::ReferencePool::Acquire<GameStatusArgs>();
    e->m_Status = status;
    return e;
  }
  // Reports the milestone on the bus at once; nothing without a bus.
  static void Report(pf::EventBus* bus, void* sender, GameStatus status) {
    if (bus != nullptr) bus->FireNow(sender, Create(status));
  }
  void Clear() override {
    ClearRouting();
    m_Status = GameStatus{};
  }

  GameStatus Status() const { return m_Status; }

 private:
  GameStatus m_Status{};
};

}  // namespace hm
