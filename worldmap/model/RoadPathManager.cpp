/*
 * Finds the roads that pass through given cells by asking each road in turn.
 */
#include "worldmap/model/RoadPathManager.h"

#include <unordered_set>

namespace hm {

std::vector<RoadPathPtr> RoadPathManager::TryGetRoadPath(const std::vector<int32_t>& nGridIndexList) {
  std::vector<RoadPathPtr> found;
  std::unordered_set<int32_t> ids;
  for (int32_t cell : nGridIndexList) {
    for (const RoadPathPtr& road : mRoadPaths) {
      // The path test comes first, so an id counts as seen only once a road with it has matched.
      if (road->IsPathVaild(cell) && ids.insert(road->RoadID).second) found.push_back(road);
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
