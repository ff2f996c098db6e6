#pragma once
// Reports analytics milestones: every GameStatusArgs fired on the event service, and direct
// calls of Report (milestones by status, and named events with their JSON parameter text from
// Lua). No publisher SDK is attached here, so every report waits in the pending list, in
// order, for the SDK to take it. Milestones without an event name, numbers outside 1 to 1001
// and events without a name are dropped silently.
#include <optional>
#include <string>
#include <string_view>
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

  // One queued report: a milestone (Status, with its custom parameters) or a named event
  // (Status 0, with the JSON parameter text as given).
  struct PendingReport {
    GameStatus Status;
    std::optional<Json> CustomParams;
    std::string EventName;
    std::string ParamsJson;
  };

  static constexpr int kMinStatus = 1;
  static constexpr int kMaxStatus = 1001;

  GameReportComponent() { RegisterAs(this); }

  // Listens on the event service (once it is registered).
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Report(GameStatus eGameStatus, std::optional<Json> kCustomParams = std::nullopt);
  void Report(int iGameStatus);
  void Report(const std::string& kEventName, const std::string& kParamJson);
  // The analytics event name of a milestone number; "" for numbers that have none.
  static std::string_view _getHalcyraEventName(int status);
  const std::vector<PendingReport>& Pending() const { return m_kPending; }

 private:
  void Listen();
  void OnGameStatus(void* sender, pf::BaseEventArgs& e);

  std::vector<PendingReport> m_kPending;
  pf::EventSubscription m_kStatusEvents;
};

}  // namespace hm
