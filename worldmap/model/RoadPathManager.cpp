#include "worldmap/model/RoadPathManager.h"

namespace hm {

std::map<int32_t, RoadPathPtr> RoadPathManager::TryGetRoadPath(const std::vector<int32_t>& nGridIndexList) {
  std::map<int32_t, RoadPathPtr> found;
  for (int32_t cell : nGridIndexList) {
    for (const RoadPathPtr& road : mRoadPaths) {
      if (road->IsPathVaild(cell)) found.try_emplace(road->RoadID, road);
    }
  }
  return found;
}

bool RoadPathManager::IsPathVaild(int32_t gridindex) {
  for (const RoadPathPtr& road : mRoadPaths) {
    if (road->IsPathVaild(gridindex)) return true;
  }
  return false;
}

}  // namespace hm
