#pragma once
// The map action codes the cell panel offers and the troop dispatch screen turns into orders.
#include <cstdint>

namespace hm {

enum class BuildingOperate : int32_t {
  Capture = 1000,
  Siege = 1001,
  Build = 1002,
  Transfer = 1003,
  Recover = 1004,
  Move = 1005,
  Sweep = 1006,
  Collect = 1007,
  Def = 1008,
  KillMonster = 1009,
  Gather = 1010,
  Rescue = 1011,
  Remove = 1012,
  UpGrade = 1013,
  UnUpGrade = 1014,
  CityHero = 1015,
  CityUpGrade = 1016,
  CityBuilde = 1017,
  CityResearch = 1018,
  CityInfo = 1019,
  CityMart = 1020,
  CityEnter = 1021,
  CityWareHouse = 1022,
  CitySmithy = 1023,
};

}  // namespace hm
