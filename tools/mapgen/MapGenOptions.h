#pragma once
// Parameters of one generated map. Counts left empty take a default scaled to the map's area.
#include <cstdint>
#include <optional>

namespace hm {

struct MapGenOptions {
  static constexpr int32_t kMinSide = 1;
  static constexpr int32_t kMaxSide = 4096;
  // Countries are int16 groups of regions, so regions stay below 32768.
  static constexpr int32_t kMaxRegions = 32767;
  static constexpr int32_t kMaxFeatures = 1000000;

  uint64_t seed = 1;
  int32_t width = 160;
  int32_t depth = 160;
  std::optional<int32_t> regions;
  std::optional<int32_t> mountains;
  std::optional<int32_t> ranges;
  std::optional<int32_t> roads;

  int64_t Cells() const { return static_cast<int64_t>(width) * depth; }
  int32_t RegionCount() const;
  int32_t MountainCount() const;
  int32_t RangeCount() const;
  int32_t RoadCount() const;
};

}  // namespace hm
