#include "services/report/GameReportComponent.h"

#include "platform/core/Log.h"

namespace hm {

void GameReportComponent::Report(GameStatus eGameStatus, std::optional<Json> kCustomParams) {
  pf::Log::Debug(pf::Cat("[GameReportComponent.Report] ", static_cast<int>(eGameStatus)));
  m_kPending.push_back({eGameStatus, std::move(kCustomParams)});
}

}  // namespace hm
