/*
 * Expands the event table into name and id pairs, built once on the first call and shared by later
 * ones.
 */
#include "foundation/events/GameEvents.h"

namespace hm {

const std::vector<GameEventInfo>& GameEventCatalogue() {
#define HM_EV_INFO(Name, ...) GameEventInfo{#Name, Name::EventId},
#define HM_EV_INFO_SP(Name) GameEventInfo{#Name, Name::EventId},
  static const std::vector<GameEventInfo> catalogue{HM_GAME_EVENTS(HM_EV_INFO, HM_EV_INFO_SP)};
#undef HM_EV_INFO
#undef HM_EV_INFO_SP
  return catalogue;
}

}  // namespace hm
