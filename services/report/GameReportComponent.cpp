#include "services/report/GameReportComponent.h"

#include "foundation/events/GameStatusArgs.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"

namespace hm {

void GameReportComponent::Awake() { Listen(); }

void GameReportComponent::Start() { Listen(); }

void GameReportComponent::OnDestroy() { m_kStatusEvents.Reset(); }

void GameReportComponent::Listen() {
  if (m_kStatusEvents.active()) return;
  pf::EventComponent* events = pf::ServiceRegistry::Get<pf::EventComponent>();
  if (events == nullptr) return;
  m_kStatusEvents = pf::EventSubscription(*events, GameStatusArgs::EventId,
                                          pf::EventHandler::Of<&GameReportComponent::OnGameStatus>(this));
}

void GameReportComponent::OnGameStatus(void*, pf::BaseEventArgs& e) {
  Report(static_cast<GameStatusArgs&>(e).Status());
}

void GameReportComponent::Report(GameStatus eGameStatus, std::optional<Json> kCustomParams) {
  pf::Log::Debug(pf::Cat("[GameReportComponent.Report] ", static_cast<int>(eGameStatus)));
  m_kPending.push_back({eGameStatus, std::move(kCustomParams)});
}

}  // namespace hm
