#pragma once
// Game-rule answers that combine the player model with map cells. Every query other than
// PlayerCityPosCompare expects MainPlayer::Instance (it answers false without one).
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/definition/FuncType.h"

namespace hm {

class TiledRecord;

class LogicHelper {
 public:
  static inline const int MAX_HERO_POWER = 120;
  static inline const int MIN_HERO_POWER = 15;
  static inline const int NOVICE_HERO_POWER = 8;
  static inline const int POWER_RECOVER_TIME = 60;
  static inline const int HERO_UPGRADE_EXP = 100;

  // The position is the player's city: both exist, same length, same column and row.
  static bool PlayerCityPosCompare(const std::vector<int32_t>* kPos);
  static bool IsSystemUnlock(FuncType eType) { return IsSystemUnlock(static_cast<int>(eType)); }
  static bool IsSystemUnlock(int iType);
  // "ruby" 1 .. "exploit" 10; any other text 1.
  static int Res2Id(std::string_view point);
  static bool IsGroupControl(const TiledRecord* tiled);
  // The building's protection (server milliseconds) ends after the current server second.
  static bool IsProtected(const TiledRecord* tiled);
  // The cell touches one held by the player or the player's group: for a building with a
  // pos_list, the cells within distance 1 of each listed position (not the cell's own), else
  // those within distance 1 of the cell's position. False for a null cell, without the player
  // or without the map.
  static bool IsNeighoursOccupy(const TiledRecord* tiled);
  // The cell the tutorial keeps empty next to the player's city.
  static bool IsTutorialEmptyTiled(int x, int y);
};

}  // namespace hm
