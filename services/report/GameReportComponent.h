#pragma once
// Reports analytics milestones. No publisher SDK is attached here, so every report waits in
// the pending list, in order, for the SDK to take it.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/framework/FrameworkComponent.h"
#include "services/report/GameStatus.h"

namespace hm {

class GameReportComponent : public pf::FrameworkComponent {
 public:
  using Json = nlohmann::ordered_json;

  struct PendingReport {
    GameStatus Status;
    std::optional<Json> CustomParams;
  };

  GameReportComponent() { RegisterAs(this); }

  void Report(GameStatus eGameStatus, std::optional<Json> kCustomParams = std::nullopt);
  const std::vector<PendingReport>& Pending() const { return m_kPending; }

 private:
  std::vector<PendingReport> m_kPending;
};

}  // namespace hm
