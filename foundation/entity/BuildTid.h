#pragma once
// The building kind of a map cell.

namespace hm {

enum class BuildTid : int {
  None = 0,
  Resource = 1,
  BuildingAround = 2,
  City = 3,
  Foundation = 4,
  Tent = 5,
  Block = 6,
  Tower = 7,
  MagicTower = 8,
  NeutralCity = 101,
  NeutralFortress = 102,
  GatherStone = 103,
  Fortress = 104,
  Wharf = 105,
  Smithy = 106,
  Mountain = 201,
  Water = 202,
};

}  // namespace hm
