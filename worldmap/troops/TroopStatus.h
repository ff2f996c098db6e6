#pragma once
// The server's status of a troop, and what the map reads from it.
#include <string_view>

namespace hm {

enum class TroopStatus : int {
  None = 0,
  Deploy = 1,
  Stop = 2,
  Walk = 3,
  Siege = 4,
  Back = 5,
  Farmer = 6,
  BattleTie = 7,
  DefenceTie = 8,
  Escape = 9,
  Occupy = 10,
  Defend = 11,
  KillMonster = 12,
  Retreat = 13,
  Battle = 14,
};

// The status of a server value; a value outside 0..14 counts as None (with a warning naming
// `where` when it is not empty).
TroopStatus ToTroopStatus(int value, std::string_view where = {});
// Seconds per cell of a status (GameDef::Interval); None's entry for a value outside 0..14.
float TroopInterval(int status);
// Statuses that march along a route: Deploy, Walk, Back, Escape and Retreat.
bool IsMarchStatus(TroopStatus status);

}  // namespace hm
