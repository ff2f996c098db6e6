#pragma once
// The decoded static record of one file-map cell (the map model decodes it, the cell and the
// map-node records hold it).
#include <array>
#include <cstdint>

#include "platform/core/Math.h"

namespace hm {

struct MapTileData {
  int32_t i32Index = -1;  // -1 until decoded
  uint8_t i32Terrain = 0;
  uint8_t i32Cropland = 0;
  uint8_t i32Lv = 0;
  int32_t i32State = 0;
  int32_t i32Country = 0;
  int32_t i32Region = 0;
  int32_t i32RoadType = -1;  // 0 on a road cell
  int32_t i32RoadAngle = 0;
  int32_t i32ConfigID = 0;
  int32_t Tid = 0;
  bool isCenter = true;
  float f32PositionX = 0;
  float f32PositionZ = 0;
  pf::Vec3 v3Position{};
  std::array<int32_t, 2> v2Pos{};
  uint8_t i32Ground = 0;
};

}  // namespace hm
