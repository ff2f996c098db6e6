/*
 * Holds the tables of land and mountain kinds and derives from them the configuration ids of cells
 * and the tiles rows for those ids. A map goes through MountainCells and CellConfigId to a set of
 * used ids, TilesTable turns such a set into rows through Row, and WithBase can then put the rows
 * of an existing table in front. CellConfigId and Row are inverse rules, so a change to how ids
 * are composed must be made in both.
 */
#include "tools/mapgen/TileCatalog.h"

#include <array>
#include <charconv>
#include <string>

#include "platform/core/Log.h"

namespace hm {

namespace {

struct LandKind {
  uint8_t code;
  const char* key;
  const char* name;
};

// With levels 1 to 5 these codes cover ids 1001 to 8005 in steps of a thousand, and 72001 to 72005
// for pasture.
constexpr std::array<LandKind, 9> kTerrain{{{1, "plain", "Plains"},
                                            {2, "grass", "Grassland"},
                                            {3, "forest", "Forest"},
                                            {4, "hill", "Hills"},
                                            {5, "desert", "Desert"},
                                            {6, "swamp", "Swamp"},
                                            {7, "snow", "Snowfield"},
                                            {8, "stone", "Stonefield"},
                                            {72, "pasture", "Pasture"}}};
// Cropland ids start at level 1 with a remainder of 0, so these kinds cover 9000 to 9004 and 11000
// to 11004. Code 10 is not usable here: at level 1 it would give 10000, which is kEmptyCellId.
constexpr std::array<LandKind, 2> kCropland{{{9, "farm", "Farmland"}, {11, "orchard", "Orchard"}}};

struct MountainKind {
  int32_t id;
  const char* key;
  const char* name;
  int32_t direction;
};

constexpr std::array<MountainKind, 4> kMountains{{{201001, "peak_a", "Mountain", 0},
                                                  {201002, "peak_b", "High Mountain", 60},
                                                  {201003, "peak_c", "Rocky Peak", 120},
                                                  {201004, "peak_d", "Snow Peak", 180}}};

// The code lists are built from the tables at compile time, so a kind added to a table appears in
// its list too. They have static storage, which the spans handed out below depend on.
constexpr std::array<uint8_t, kTerrain.size()> kTerrainCodes = [] {
  std::array<uint8_t, kTerrain.size()> a{};
  for (size_t i = 0; i < kTerrain.size(); ++i) a[i] = kTerrain[i].code;
  return a;
}();
constexpr std::array<uint8_t, kCropland.size()> kCroplandCodes = [] {
  std::array<uint8_t, kCropland.size()> a{};
  for (size_t i = 0; i < kCropland.size(); ++i) a[i] = kCropland[i].code;
  return a;
}();
constexpr std::array<int32_t, kMountains.size()> kMountainIds = [] {
  std::array<int32_t, kMountains.size()> a{};
  for (size_t i = 0; i < kMountains.size(); ++i) a[i] = kMountains[i].id;
  return a;
}();

// Models and effects are named bare: the client places a model name into the main-map model
// folder and an effect name into the world-map effect folder.
ConfigJson BaseRow(int32_t id, const std::string& key, const std::string& name, int32_t type) {
  ConfigJson row = ConfigJson::object();
  row["id"] = id;
  row["name"] = name;
  row["type"] = type;
  ConfigJson models = ConfigJson::array();
  // Three model variants per kind, for example Ground_plain_01 to Ground_plain_03.
  for (int v = 1; v <= 3; ++v) {
    models.push_back("Ground_" + key + "_0" + std::to_string(v));
  }
  row["model"] = std::move(models);
  return row;
}

void AddEffects(ConfigJson& row, const std::string& selected) {
  row["occupiedVFXRoute"] = ConfigJson::array({"FX_WorldMap_Occupied_01"});
  row["SelectedVFXRoute"] = selected;
  row["protectedeffect1"] = ConfigJson::array({"FX_WorldMap_Protect_Start"});
  row["protectedeffect2"] = ConfigJson::array({"FX_WorldMap_Protect_Loop"});
}

std::optional<ConfigJson> LandRow(int32_t id, const LandKind& kind, int32_t level) {
  // Ids are split by plain division, so a remainder that is no valid level arrives here: 3007
  // would be forest level 7 and gets no row.
  if (level < TileCatalog::kMinLevel || level > TileCatalog::kMaxLevel) return std::nullopt;
  const std::string lv = std::to_string(level);
  ConfigJson row = BaseRow(id, kind.key, std::string(kind.name) + " Lv." + lv, TileCatalog::kLandType);
  row["level"] = level;
  row["adminLevel"] = 0;
  row["direction"] = 0;
  AddEffects(row, "");
  row["mapicon"] = std::string("WorldMap\\map_") + kind.key + "_" + lv;
  row["clickSound"] = std::string("Assets/Art/Sound/UI/Sound_Tile_") + kind.key + ".wav";
  return row;
}

}  // namespace

std::span<const uint8_t> TileCatalog::TerrainKinds() { return kTerrainCodes; }
std::span<const uint8_t> TileCatalog::CroplandKinds() { return kCroplandCodes; }
std::span<const int32_t> TileCatalog::MountainIds() { return kMountainIds; }

int32_t TileCatalog::CellConfigId(const MapCellRecord& cell) {
  // Cropland is tested first because a cell may have both. Cropland 9 at level 3 gives 9002,
  // whatever the terrain; terrain 3 at level 2 without cropland gives 3002.
  if (cell.cropland > 0) return cell.cropland * 1000 + cell.level - 1;
  if (cell.terrain > 0) return cell.terrain * 1000 + cell.level;
  return kEmptyCellId;
}

std::map<int32_t, std::pair<int32_t, int32_t>> TileCatalog::MountainCells(const GeneratedMap& map) {
  const int64_t size = static_cast<int64_t>(map.width) * map.depth;
  std::map<int32_t, std::pair<int32_t, int32_t>> cells;
  for (const MapMountain& m : map.mountains) {
    for (int32_t cell : m.cells) {
      if (cell >= size) continue;
      // The first mountain to list a cell takes it. The stored pair carries the holder's centre,
      // so a later claim can tell whether the cell is that centre.
      auto it = cells.find(cell);
      if (it == cells.end()) {
        cells.emplace(cell, std::make_pair(m.configId, m.centre));
      } else if (it->second.second != cell) {
        // Mountains are visited in file order, so among claims to a cell that is not its holder's
        // centre the last one wins.
        it->second = {m.configId, m.centre};
      }
    }
  }
  return cells;
}

std::set<int32_t> TileCatalog::UsedConfigIds(const GeneratedMap& map) {
  const auto mountains = MountainCells(map);
  std::set<int32_t> ids;
  for (size_t i = 0; i < map.cells.size(); ++i) {
    auto it = mountains.find(static_cast<int32_t>(i));
    // A mountain id hides the land id beneath it, so a land kind found only under mountains is not
    // reported.
    ids.insert(it != mountains.end() ? it->second.first : CellConfigId(map.cells[i]));
  }
  return ids;
}

std::optional<ConfigJson> TileCatalog::Row(int32_t configId) {
  // Mountain ids are matched whole. An unlisted one such as 201009 falls through to the land
  // tables, where kind 201 matches nothing, and ends as nullopt.
  for (const MountainKind& m : kMountains) {
    if (m.id != configId) continue;
    ConfigJson row = BaseRow(m.id, m.key, m.name, kMountainType);
    row["adminLevel"] = 0;
    row["direction"] = m.direction;
    AddEffects(row, "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_SelectedLand_02");
    row["mapicon"] = std::string("WorldMap\\map_") + m.key;
    row["clickSound"] = "Assets/Art/Sound/UI/Sound_Tile_mountain.wav";
    return row;
  }
  const int32_t kind = configId / 1000;
  for (const LandKind& t : kTerrain) {
    if (t.code == kind) return LandRow(configId, t, configId % 1000);
  }
  for (const LandKind& c : kCropland) {
    // Adds back the level that CellConfigId took off: 9002 is kind 9, remainder 2, level 3. A
    // remainder of 5 becomes level 6, which LandRow refuses.
    if (c.code == kind) return LandRow(configId, c, configId % 1000 + 1);
  }
  // kEmptyCellId also ends here, since no table has code 10; TilesTable then logs it and leaves it
  // out.
  return std::nullopt;
}

ConfigJson TileCatalog::TilesTable(const std::set<int32_t>& ids) {
  ConfigJson rows = ConfigJson::array();
  for (int32_t id : ids) {
    std::optional<ConfigJson> value = Row(id);
    if (!value) {
      pf::Log::Warning(pf::Cat("[TileCatalog] No tiles row for configuration id ", id));
      continue;
    }
    ConfigJson row = ConfigJson::object();
    row["key"] = id;
    row["value"] = std::move(*value);
    rows.push_back(std::move(row));
  }
  ConfigJson table = ConfigJson::object();
  table["rows"] = std::move(rows);
  return table;
}

namespace {
// The id of a table row: its value's "id", else its key (number or decimal text).
std::optional<int64_t> RowId(const ConfigJson& row) {
  if (!row.is_object()) return std::nullopt;
  if (auto v = row.find("value"); v != row.end() && v->is_object()) {
    // An "id" that is missing or not an integer is no error; the key is tried next.
    if (auto id = v->find("id"); id != v->end() && id->is_number_integer()) return id->get<int64_t>();
  }
  auto key = row.find("key");
  if (key == row.end()) return std::nullopt;
  if (key->is_number_integer()) return key->get<int64_t>();
  if (key->is_string()) {
    const std::string& text = key->get_ref<const std::string&>();
    int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be the number, so "12a" and an empty string give no id.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return id;
  }
  return std::nullopt;
}
}  // namespace

// The table is taken by value because its rows are moved out and put back behind those of the
// base.
std::optional<ConfigJson> TileCatalog::WithBase(const ConfigJson& base, ConfigJson table, std::string& error) {
  // The lookup runs only on an object; the next test repeats the check before the iterator is
  // used.
  auto baseRows = base.is_object() ? base.find("rows") : base.end();
  if (!base.is_object() || baseRows == base.end() || !baseRows->is_array()) {
    error = "the base is not a table {\"rows\": [...]}";
    return std::nullopt;
  }
  std::set<int64_t> mapIds;
  for (const ConfigJson& row : table["rows"]) {
    // Rows of the map without an id are not collected here but are still appended below.
    if (auto id = RowId(row)) mapIds.insert(*id);
  }
  ConfigJson rows = ConfigJson::array();
  for (const ConfigJson& row : *baseRows) {
    std::optional<int64_t> id = RowId(row);
    if (!id) {
      // One base row without an id fails the whole merge, because it could not be checked against
      // the map's ids.
      error = "a base row has no id";
      return std::nullopt;
    }
    if (mapIds.contains(*id)) {
      pf::Log::Warning(pf::Cat("[TileCatalog] The map's tiles row ", *id, " replaces the base's row of that id"));
      continue;
    }
    rows.push_back(row);
  }
  // Leaves moved-from values in the old array, which the next line replaces as a whole.
  for (ConfigJson& row : table["rows"]) rows.push_back(std::move(row));
  table["rows"] = std::move(rows);
  return table;
}

}  // namespace hm
