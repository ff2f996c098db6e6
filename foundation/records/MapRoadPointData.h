#pragma once
// A road-point node of the world map: a resource-point node with its buff, effect range and
// centre record (both absent until set).
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/records/MapResData.h"
#include "foundation/records/MapTileData.h"

namespace hm {

struct MapRoadPointData : MapResData {
  int32_t pBuffID = 0;
  std::optional<std::vector<int32_t>> pEffectRange;
  std::optional<MapTileData> pCenterNode;
};

}  // namespace hm
