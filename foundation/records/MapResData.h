#pragma once
// A resource-point node of the world map. Not read from the map files.
#include <cstdint>

namespace hm {

struct MapResData {
  int32_t i32TileIndex = 0;
  int32_t i32ID = 0;
  int32_t i32ConfigID = 0;
  float f32PosX = 0;
  float f32PosZ = 0;
  int32_t i32Camp = 0;
  int32_t i32Level = 0;
  uint8_t eNodeType = 0;
};

}  // namespace hm
