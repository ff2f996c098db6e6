#pragma once
// Reports analytics milestones: every GameStatusArgs fired on the event service, and direct
// calls of Report. No publisher SDK is attached here, so every report waits in the pending
// list, in order, for the SDK to take it.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/events/GameStatus.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/FrameworkComponent.h"

namespace pf {
class BaseEventArgs;
}  // namespace pf

namespace hm {

class GameReportComponent : public pf::FrameworkComponent {
 public:
  using Json = nlohmann::ordered_json;

  struct PendingReport {
    GameStatus Status;
    std::optional<Json> CustomParams;
  };

  GameReportComponent() { RegisterAs(this); }

  // Listens on the event service (once it is registered).
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Report(GameStatus eGameStatus, std::optional<Json> kCustomParams = std::nullopt);
  const std::vector<PendingReport>& Pending() const { return m_kPending; }

 private:
  void Listen();
  void OnGameStatus(void* sender, pf::BaseEventArgs& e);

  std::vector<PendingReport> m_kPending;
  pf::EventSubscription m_kStatusEvents;
};

}  // namespace hm
