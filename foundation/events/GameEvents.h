#pragma once
// Every game event class, generated from the catalogue table plus the few written by hand.
#include <string_view>
#include <vector>

#include "foundation/events/EventMacros.h"
#include "foundation/events/GameEventTable.h"
#include "foundation/events/HiTiledTroopHeadArgs.h"
#include "foundation/events/OnCommonTipsArgs.h"
#include "foundation/events/PlayerPropChangedArgs.h"
#include "foundation/events/ReTiledTroopHeadArgs.h"
#include "foundation/events/TroopStatusChangedArgs.h"
#include "foundation/events/TutorialChangedEventArgs.h"
#include "foundation/events/TutorialCreateNormalOccupiedRewardArgs.h"

namespace hm {

#define HM_EV_SKIP_SPECIAL(Name)
HM_GAME_EVENTS(HM_EVENT, HM_EV_SKIP_SPECIAL)
#undef HM_EV_SKIP_SPECIAL

// Class name and run-time id of every catalogue class, in table order (for scripts and checks).
struct GameEventInfo {
  std::string_view Name;
  int EventId;
};
const std::vector<GameEventInfo>& GameEventCatalogue();

}  // namespace hm
