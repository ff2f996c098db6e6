/*
 * Turns game status events and direct calls into queued reports. Awake and Start both try to
 * subscribe, because the event service may be registered only after Awake. A fired status then
 * goes through OnGameStatus to Report, which looks up its name and appends it to the pending list.
 */
#include "services/report/GameReportComponent.h"

#include "foundation/events/GameStatusArgs.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"

namespace hm {

void GameReportComponent::Awake() { Listen(); }

void GameReportComponent::Start() { Listen(); }

void GameReportComponent::OnDestroy() { m_kStatusEvents.Reset(); }

void GameReportComponent::Listen() {
  // When Awake has already subscribed, the call from Start ends here and keeps that subscription.
  if (m_kStatusEvents.active()) return;
  pf::EventComponent* events = pf::ServiceRegistry::Get<pf::EventComponent>();
  if (events == nullptr) return;
  m_kStatusEvents = pf::EventSubscription(*events, GameStatusArgs::EventId,
                                          pf::EventHandler::Of<&GameReportComponent::OnGameStatus>(this));
}

void GameReportComponent::OnGameStatus(void*, pf::BaseEventArgs& e) {
  // The cast relies on the subscription being made for GameStatusArgs::EventId alone.
  Report(static_cast<GameStatusArgs&>(e).Status());
}

// The views point at string literals, so they stay valid after the call.
std::string_view GameReportComponent::_getHalcyraEventName(int status) {
  switch (status) {
    case 2: return "check_update_begin";
    case 3: return "check_update_end";
    case 4: return "resource_update_begin";
    case 6: return "resource_update_30per";
    case 7: return "resource_update_60per";
    case 8: return "resource_update_90per";
    case 9: return "resource_update_end";
    case 102: return "login_sdk_begin";
    case 103: return "login_sdk_end";
    case 104: return "connect_gate_begin";
    case 105: return "connect_gate_end";
    case 106: return "connect_game_server_begin";
    case 107: return "connect_game_server_end";
    case 108: return "create_account";
    case 109: return "create_role";
    case 110: return "enter_game_scene";
    case 204: return "log_guide_over";
    default: return "";
  }
}

void GameReportComponent::Report(GameStatus eGameStatus, std::optional<Json> kCustomParams) {
  const std::string_view name = _getHalcyraEventName(static_cast<int>(eGameStatus));
  if (name.empty()) return;
  pf::Log::Debug(pf::Cat("[GameReportComponent.Report] ", static_cast<int>(eGameStatus)));
  m_kPending.push_back({eGameStatus, std::move(kCustomParams), std::string(name), {}});
}

// Passing the range check is not enough: 1001 is in range but has no name, so the overload it
// calls drops it, while 204 is queued as log_guide_over.
void GameReportComponent::Report(int iGameStatus) {
  if (iGameStatus < kMinStatus || iGameStatus > kMaxStatus) return;
  Report(static_cast<GameStatus>(iGameStatus));
}

void GameReportComponent::Report(const std::string& kEventName, const std::string& kParamJson) {
  if (kEventName.empty()) return;
  pf::Log::Debug(pf::Cat("[GameReportComponent.Report] ", kEventName));
  // Status 0 marks a named event; the parameter text is not parsed here.
  m_kPending.push_back({static_cast<GameStatus>(0), std::nullopt, kEventName, kParamJson});
}

}  // namespace hm
