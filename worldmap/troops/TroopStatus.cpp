/*
 * Maps raw server numbers to statuses; the interval lookup goes through the same range check, so a
 * bad number reads the entry of None instead of memory past the table.
 */
#include "worldmap/troops/TroopStatus.h"

#include "foundation/definition/GameDef.h"
#include "platform/core/Log.h"

namespace hm {

// The upper bound is the interval table's size, so table and enum must keep the same length.
TroopStatus ToTroopStatus(int value, std::string_view where) {
  if (value >= 0 && value < static_cast<int>(GameDef::Interval.size())) return static_cast<TroopStatus>(value);
  if (!where.empty()) pf::Log::Warning(pf::Cat("[", where, "] Unknown troop status ", value, "; taken as none."));
  return TroopStatus::None;
}

float TroopInterval(int status) { return GameDef::Interval[static_cast<size_t>(ToTroopStatus(status, "TroopInterval"))]; }

bool IsMarchStatus(TroopStatus status) {
  switch (status) {
    case TroopStatus::Deploy:
    case TroopStatus::Walk:
    case TroopStatus::Back:
    case TroopStatus::Escape:
    case TroopStatus::Retreat:
      return true;
    default:
      return false;
  }
}

}  // namespace hm
