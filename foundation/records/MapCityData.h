#pragma once
// A city node of the world map. Not read from the map files; the arrays and the centre record
// are absent until set, the neighbour list starts empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/records/MapTileData.h"

namespace hm {

struct MapCityData {
  int32_t i32TileIndex = 0;
  int32_t i32ID = 0;
  int32_t i32ConfigID = 0;
  float f32PosX = 0;
  float f32PosZ = 0;
  int32_t i32Camp = 0;
  int32_t i32Level = 0;
  int32_t i32LandmarkResSid = 0;
  std::string sName;
  bool IsStrategicPass = false;
  bool IsWharf = false;
  std::optional<MapTileData> pCenterNode;
  std::optional<std::vector<int32_t>> pRanges;
  int32_t pLength = 0;
  std::vector<int32_t> ltNeighbourID;
  uint8_t eNodeType = 0;
};

}  // namespace hm
