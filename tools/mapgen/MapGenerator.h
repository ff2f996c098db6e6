#pragma once
// Builds a whole map from MapGenOptions. Each stage draws from its own random stream of the
// seed, so the same options give the same map on every machine.
#include <cstdint>
#include <vector>

#include "tools/mapgen/GeneratedMap.h"
#include "tools/mapgen/HexGrid.h"
#include "tools/mapgen/MapGenOptions.h"

namespace hm {

class MapGenerator {
 public:
  // Region (city) ids count up from here.
  static constexpr int32_t kFirstRegionId = 1001;
  static constexpr int32_t kMaxMountainCells = 255;
  // Cell pitch of the file map along X and Z (world units).
  static constexpr float kCellPitchX = 4.9999976f;
  static constexpr float kCellPitchZ = 4.330125f;

  // Options must be within their limits (MapGenCommand checks them); out-of-range sides give an
  // empty map with a log line.
  static GeneratedMap Generate(const MapGenOptions& options);

 private:
  explicit MapGenerator(const MapGenOptions& options);

  void PlaceRegions();
  void AssignRegions();
  void GroupCountries();
  void PaintTerrain();
  void PlaceCropland();
  void FillStates();
  void PlaceMountains();
  void TraceRanges();
  void LayRoads();
  void CollectBorders();

  // Region indices (into m_Map.regions) that touch each region, ascending.
  std::vector<std::vector<int32_t>> RegionNeighbours() const;

  MapGenOptions m_Options;
  HexGrid m_Grid;
  GeneratedMap m_Map;
  std::vector<int32_t> m_RegionOf;  // map index -> index into m_Map.regions
  std::vector<bool> m_IsCentre;
};

}  // namespace hm
