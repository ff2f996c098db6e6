#pragma once
// An analytics milestone was reached. Fired with FireNow, so the analytics service records it
// in the order the milestones happen.
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/events/GameEventArgs.h"
#include "foundation/events/GameStatus.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class GameStatusArgs final : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<GameStatusArgs>();
  int Id() const override { return EventId; }

  static GameStatusArgs* Create(GameStatus status, std::optional<Json> customParams = std::nullopt) {
    auto* e = pf::ReferencePool::Acquire<GameStatusArgs>();
    e->m_Status = status;
    e->m_CustomParams = std::move(customParams);
    return e;
  }
  // Reports the milestone on the bus at once; nothing without a bus.
  static void Report(pf::EventBus* bus, void* sender, GameStatus status,
                     std::optional<Json> customParams = std::nullopt) {
    if (bus != nullptr) bus->FireNow(sender, Create(status, std::move(customParams)));
  }
  void Clear() override {
    ClearRouting();
    m_Status = GameStatus{};
    m_CustomParams.reset();
  }

  GameStatus Status() const { return m_Status; }
  const std::optional<Json>& CustomParams() const { return m_CustomParams; }

 private:
  GameStatus m_Status{};
  std::optional<Json> m_CustomParams;
};

}  // namespace hm
