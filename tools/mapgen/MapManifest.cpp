/*
 * Turns a finished map into one ordered JSON object, copying regions, mountains, ranges, roads and
 * borders in the order the map holds them and leaving the map unchanged. The configuration ids are
 * not stored in the map, so TileCatalog works them out last.
 */
#include "tools/mapgen/MapManifest.h"

#include "tools/mapgen/TileCatalog.h"

namespace hm {

nlohmann::ordered_json MapManifest::Build(const GeneratedMap& map, uint64_t seed) {
  using Json = nlohmann::ordered_json;
  Json out = Json::object();
  out["seed"] = seed;
  out["width"] = map.width;
  out["depth"] = map.depth;
  // Widened before the multiplication, so large sides do not overflow 32 bits.
  out["size"] = static_cast<int64_t>(map.width) * map.depth;

  Json regions = Json::array();
  for (const MapRegionCentre& r : map.regions) {
    // A centre outside the cell array gives country 0 instead of an out-of-range read.
    const MapCellRecord* cell = r.centre >= 0 && static_cast<size_t>(r.centre) < map.cells.size() ? &map.cells[r.centre] : nullptr;
    // "pos" undoes the row-by-row index: centre 47 on a map 20 wide is [7, 2].
    regions.push_back({{"id", r.id},
                       {"centre", r.centre},
                       {"pos", {r.centre % map.width, r.centre / map.width}},
                       {"country", cell ? cell->country : 0}});
  }
  out["regions"] = std::move(regions);

  Json mountains = Json::array();
  for (const MapMountain& m : map.mountains) {
    mountains.push_back({{"configId", m.configId}, {"centre", m.centre}, {"cells", m.cells}});
  }
  out["mountains"] = std::move(mountains);

  Json ranges = Json::array();
  for (const MapMountainRange& r : map.ranges) {
    // Two parallel arrays: widths[i] belongs to cells[i].
    Json cells = Json::array(), widths = Json::array();
    for (const MapRangeNode& n : r.nodes) {
      cells.push_back(n.index);
      widths.push_back(n.width);
    }
    ranges.push_back({{"key", r.key}, {"cells", std::move(cells)}, {"widths", std::move(widths)}});
  }
  out["ranges"] = std::move(ranges);

  Json roads = Json::array();
  for (const MapRoad& r : map.roads) {
    Json cells = Json::array();
    for (const MapRoadPoint& p : r.points) cells.push_back(p.index);
    roads.push_back({{"id", r.roadId}, {"cells", std::move(cells)}});
  }
  out["roads"] = std::move(roads);

  Json borders = Json::array();
  for (const MapCityBorder& b : map.borders) borders.push_back({{"city", b.cityId}, {"cells", b.cells}});
  out["borders"] = std::move(borders);

  out["configIds"] = TileCatalog::UsedConfigIds(map);
  return out;
}

}  // namespace hm
