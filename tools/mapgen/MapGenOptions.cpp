/*
 * Works out the counts a map is built with: a given value wins, an unset one is derived from the
 * cell count, or for roads from the region count.
 */
#include "tools/mapgen/MapGenOptions.h"

#include <algorithm>

namespace hm {

int32_t MapGenOptions::RegionCount() const {
  if (regions) return *regions;
  const int64_t n = std::clamp<int64_t>(Cells() / 48, 2, kMaxRegions);
  // A one-cell map would get the lower bound of 2, so the result is also held to the cell count.
  return static_cast<int32_t>(std::min(n, Cells()));
}

int32_t MapGenOptions::MountainCount() const {
  return mountains ? *mountains : static_cast<int32_t>(std::clamp<int64_t>(Cells() / 96, 2, kMaxFeatures));
}

int32_t MapGenOptions::RangeCount() const {
  return ranges ? *ranges : static_cast<int32_t>(std::clamp<int64_t>(Cells() / 192, 1, kMaxFeatures));
}

int32_t MapGenOptions::RoadCount() const { return roads ? *roads : RegionCount(); }

}  // namespace hm
