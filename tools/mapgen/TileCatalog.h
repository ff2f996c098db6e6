#pragma once
// The one table of cell kinds the generator uses: terrain and cropland kinds, mountain
// configuration ids, the configuration-id rule of a decoded cell, and the "tiles" row of every
// configuration id. The map writer and the tiles-table writer both read it, so the ids a map
// uses and the rows written for them cannot drift apart.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <span>
#include <utility>

#include "foundation/config/ConfigJson.h"
#include "tools/mapgen/GeneratedMap.h"

namespace hm {

class TileCatalog {
 public:
  // Cell type code of mountain rows.
  static constexpr int32_t kMountainType = 201;
  // Cell type code of the terrain and cropland rows.
  static constexpr int32_t kLandType = 1;
  // Configuration id of a cell with neither terrain nor cropland.
  static constexpr int32_t kEmptyCellId = 10000;
  static constexpr int32_t kMinLevel = 1;
  static constexpr int32_t kMaxLevel = 5;

  // Terrain kinds 1..8 and 72. Cropland kinds are chosen so that cropland × 1000 + level − 1
  // never equals a terrain id (terrain × 1000 + level) or kEmptyCellId.
  static std::span<const uint8_t> TerrainKinds();
  static std::span<const uint8_t> CroplandKinds();
  static std::span<const int32_t> MountainIds();

  // The id of a cell that is not a mountain cell: cropland × 1000 + level − 1 when cropland > 0,
  // else terrain × 1000 + level when terrain > 0, else kEmptyCellId.
  static int32_t CellConfigId(const MapCellRecord& cell);
  // Map index -> {mountain id, centre index} as a reader builds it: cells at or beyond the map
  // size are skipped; a later mountain takes over a shared cell unless it is the centre of the
  // mountain holding it.
  static std::map<int32_t, std::pair<int32_t, int32_t>> MountainCells(const GeneratedMap& map);
  // Every configuration id a reader of the map assigns to at least one cell.
  static std::set<int32_t> UsedConfigIds(const GeneratedMap& map);

  // The "value" object of the id's "tiles" row; nullopt for an id the catalogue does not know.
  static std::optional<ConfigJson> Row(int32_t configId);
  // {"rows":[{"key":id,"value":{...}}, ...]} with one row per id, in ascending order; ids
  // without a row are left out with a log line.
  static ConfigJson TilesTable(const std::set<int32_t>& ids);
  // `table` with the rows of `base` ({"rows": [{"key", "value"}...]}) before its own; a row of
  // `base` whose id the table has too is dropped with a warning (the map's row wins). Null with
  // `error` set when `base` is not such a table.
  static std::optional<ConfigJson> WithBase(const ConfigJson& base, ConfigJson table, std::string& error);
};

}  // namespace hm
