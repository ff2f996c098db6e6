#pragma once
// A landmark node of the world map. Not read from the map files; pRanges is absent until set.
#include <cstdint>
#include <optional>
#include <vector>

namespace hm {

struct MapLandmarkData {
  int32_t i32TileIndex = 0;
  int32_t i32ID = 0;
  int32_t i32ConfigID = 0;
  float f32PosX = 0;
  float f32PosZ = 0;
  uint8_t eNodeType = 0;
  std::optional<std::vector<int32_t>> pRanges;
};

}  // namespace hm
