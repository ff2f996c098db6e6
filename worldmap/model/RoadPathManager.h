#pragma once
// The road table: the roads of the last loaded map, in file order.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "worldmap/model/RoadPathConfigData.h"

namespace hm {

using RoadPathPtr = std::shared_ptr<const RoadPathConfigData>;

class RoadPathManager {
 public:
  static inline std::vector<RoadPathPtr> mRoadPaths;

  static void Initialize(std::vector<RoadPathPtr> roads) { mRoadPaths = std::move(roads); }
  // RoadID -> road, for every road holding at least one of the cells; a road is entered once,
  // on the first cell that finds it.
  static std::map<int32_t, RoadPathPtr> TryGetRoadPath(const std::vector<int32_t>& nGridIndexList);
  static bool IsPathVaild(int32_t gridindex);
};

}  // namespace hm
