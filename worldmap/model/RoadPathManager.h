#pragma once
// The road table: the roads of the last loaded map, in file order. A map load may hand over
// the table as a fill that runs on its first use.
#include <cstdint>
#include <memory>
#include <vector>

#include "worldmap/model/DeferredTable.h"
#include "worldmap/model/RoadPathConfigData.h"

namespace hm {

using RoadPathPtr = std::shared_ptr<const RoadPathConfigData>;

class RoadPathManager {
 public:
  using Table = std::vector<RoadPathPtr>;
  static inline DeferredTable<Table> mRoadPaths;

  static void Initialize(Table roads) { mRoadPaths = std::move(roads); }
  // Replaces the table by what `fill` makes on the table's first use.
  static void InitializeLater(DeferredTable<Table>::Fill fill) { mRoadPaths.Defer(std::move(fill)); }
  // Every road holding at least one of the cells, in the order found (cells in list order,
  // roads in table order); a RoadID is entered once, on the first cell that finds it.
  static std::vector<RoadPathPtr> TryGetRoadPath(const std::vector<int32_t>& nGridIndexList);
  static bool IsPathVaild(int32_t gridindex);
};

}  // namespace hm
