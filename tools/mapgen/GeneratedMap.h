#pragma once
// Contents of one generated map, as the four map data files carry them.
#include <cstdint>
#include <vector>

namespace hm {

// The 10-byte record of one cell of the world file.
struct MapCellRecord {
  uint8_t terrain = 0;
  uint8_t cropland = 0;
  uint8_t level = 0;
  uint8_t state = 0;
  int16_t country = 0;
  int32_t region = 0;
};

struct MapRegionCentre {
  int32_t id = 0;      // region (city) id
  int32_t centre = 0;  // map index of the centre cell
};

struct MapMountain {
  int32_t configId = 0;
  int32_t centre = 0;
  std::vector<int32_t> cells;  // at most 255
};

struct MapRangeNode {
  int32_t index = 0;
  int8_t width = 0;
};

struct MapMountainRange {
  int32_t key = 0;
  std::vector<MapRangeNode> nodes;  // curve order
};

struct MapRoadPoint {
  int32_t index = 0;
  float x = 0;
  float z = 0;
};

struct MapRoad {
  int32_t roadId = 0;
  std::vector<MapRoadPoint> points;
};

struct MapCityBorder {
  int32_t cityId = 0;
  std::vector<int32_t> cells;  // scan order
};

struct GeneratedMap {
  int32_t width = 0;
  int32_t depth = 0;
  std::vector<MapCellRecord> cells;  // by map index
  std::vector<MapRegionCentre> regions;
  std::vector<MapMountain> mountains;
  std::vector<MapMountainRange> ranges;
  std::vector<MapRoad> roads;
  std::vector<MapCityBorder> borders;
};

}  // namespace hm
