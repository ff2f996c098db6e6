/*
 * Checks how map cells and mountains become ids and rows of the tiles table. Two tests give
 * TileCatalog hand-built data. Another runs the whole command and reads the table and manifest
 * back, passing each row through MapConfigRow. The last walks the catalog's levels and kinds to
 * show that their ids do not clash and that each has a row.
 */
#include "tools/mapgen/TileCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "foundation/config/ConfigJson.h"
#include "foundation/config/TilesConfig.h"
#include "platform/assets/tests/TempDir.h"
#include "tools/mapgen/MapGenCommand.h"
#include "tools/mapgen/tests/MiniMapReader.h"

namespace hm {
namespace {

TEST(TileCatalogTest, CellConfigIdRule) {
  struct Case {
    uint8_t terrain, cropland, level;
    // With cropland the id is cropland * 1000 + level - 1, so cropland 9 at level 5 is 9004
    // whatever the terrain. Without it the id is terrain * 1000 + level, so terrain 2 at level 5
    // is 2005. Terrain 0 is the exception: at level 3 it gives 10000, not 3.
    int32_t id;
  } cases[] = {
      {1, 3, 1, 3000}, {2, 0, 5, 2005}, {0, 0, 3, 10000}, {72, 0, 1, 72001}, {4, 9, 5, 9004},
  };
  for (const Case& c : cases) {
    MapCellRecord cell;
    cell.terrain = c.terrain;
    cell.cropland = c.cropland;
    cell.level = c.level;
    EXPECT_EQ(TileCatalog::CellConfigId(cell), c.id);
  }
}

TEST(TileCatalogTest, LaterMountainTakesSharedCellExceptEarlierCentre) {
  GeneratedMap map;
  map.width = 4;
  map.depth = 4;
  map.cells.resize(16);
  // Each mountain is an id, a centre and its cells. The two overlap on cells 5 and 6, and 16 is
  // the first index outside the 4 x 4 map. The result maps a cell to the id and centre of the
  // mountain that holds it.
  map.mountains = {{201001, 5, {5, 6, 7}}, {201002, 9, {9, 6, 5, 16, 40}}};
  const auto cells = TileCatalog::MountainCells(map);
  EXPECT_EQ(cells.at(5), std::make_pair(201001, 5));  // the first mountain's centre stays
  EXPECT_EQ(cells.at(6), std::make_pair(201002, 9));  // a plain shared cell moves on
  EXPECT_EQ(cells.at(7), std::make_pair(201001, 5));
  EXPECT_EQ(cells.at(9), std::make_pair(201002, 9));
  EXPECT_EQ(cells.count(16), 0u);  // at MAP_SIZE and beyond: skipped
  EXPECT_EQ(cells.count(40), 0u);
}

TEST(TileCatalogTest, TilesTableHasOneValidRowPerUsedId) {
  pf::TempDir dir;
  const auto tiles = dir.path() / "tiles.txt", manifest = dir.path() / "m.json";
  std::ostringstream out, err;
  // Seed and size are fixed so the map repeats; the final sawMountain check needs this map to
  // contain a mountain.
  ASSERT_EQ(MapGenCommand::Run({"--seed", "5", "--width", "40", "--depth", "30", "--tiles-table", tiles.string(),
                                "--manifest", manifest.string()},
                               out, err),
            0)
      << err.str();
  const auto table = ConfigJson::parse(test::ReadFileBytes(tiles));
  const auto used = nlohmann::json::parse(test::ReadFileBytes(manifest))["configIds"].get<std::vector<int32_t>>();
  ASSERT_TRUE(table.is_object());
  ASSERT_TRUE(table["rows"].is_array());
  std::vector<int32_t> keys;
  bool sawMountain = false;
  for (const auto& row : table["rows"]) {
    // Checked before get, which would quietly convert a fractional number to an integer.
    ASSERT_TRUE(row["key"].is_number_integer());
    const int32_t key = row["key"].get<int32_t>();
    keys.push_back(key);
    TilesConfig cfg;
    std::string why;
    ASSERT_TRUE(MapConfigRow(row["value"], cfg, why)) << key << ": " << why;
    EXPECT_EQ(cfg.id, key);
    EXPECT_FALSE(cfg.name.empty());
    EXPECT_EQ(cfg.model.size(), 3u);
    EXPECT_TRUE(cfg.direction.has_value());
    EXPECT_FALSE(cfg.occupiedVFXRoute.empty());
    EXPECT_FALSE(cfg.protectedeffect1.empty());
    EXPECT_FALSE(cfg.protectedeffect2.empty());
    EXPECT_FALSE(cfg.mapicon.empty());
    EXPECT_FALSE(cfg.clickSound.empty());
    // Model and effect names are bare: the client puts them into its asset folders.
    for (const auto* names : {&cfg.model, &cfg.occupiedVFXRoute, &cfg.protectedeffect1, &cfg.protectedeffect2}) {
      for (const std::string& name : *names) EXPECT_EQ(name.find('/'), std::string::npos) << key << ": " << name;
    }
    // Mountain rows have type 201 and need no level here; the other rows have type 1 and must have
    // one.
    const bool mountain = key >= 201001 && key <= 201004;
    sawMountain |= mountain;
    EXPECT_EQ(cfg.type, mountain ? 201 : 1) << key;
    if (!mountain) {
      EXPECT_TRUE(cfg.level.has_value()) << key;
    }
  }
  // Comparing vectors checks order and repeats as well as membership, so the table must list the
  // manifest's ids in the same sequence.
  EXPECT_EQ(keys, used);
  EXPECT_TRUE(sawMountain);
}

TEST(TileCatalogTest, EveryIdTheGeneratorCanProduceHasItsOwnRow) {
  std::set<int32_t> terrainIds, croplandIds;
  for (int l = TileCatalog::kMinLevel; l <= TileCatalog::kMaxLevel; ++l) {
    MapCellRecord cell;
    cell.level = static_cast<uint8_t>(l);
    // Terrain ids are gathered while cropland is still 0, because a nonzero cropland decides the
    // id without the terrain. For the same reason the cropland loop can leave terrain at its last
    // value.
    for (uint8_t t : TileCatalog::TerrainKinds()) {
      cell.terrain = t;
      terrainIds.insert(TileCatalog::CellConfigId(cell));
    }
    for (uint8_t c : TileCatalog::CroplandKinds()) {
      cell.cropland = c;
      croplandIds.insert(TileCatalog::CellConfigId(cell));
    }
    cell.cropland = 0;
  }
  std::set<int32_t> all = terrainIds;
  all.insert(croplandIds.begin(), croplandIds.end());
  // No cropland id equals a terrain id, so a row never stands for two kinds of cell.
  EXPECT_EQ(all.size(), terrainIds.size() + croplandIds.size());
  EXPECT_EQ(all.count(TileCatalog::kEmptyCellId), 0u);
  for (int32_t id : all) {
    const auto row = TileCatalog::Row(id);
    ASSERT_TRUE(row) << id;
    EXPECT_EQ(row->at("type"), 1) << id;
  }
  // Mountain ids must stay apart from the cell ids, since one row carries a single type.
  for (int32_t id : TileCatalog::MountainIds()) {
    EXPECT_EQ(all.count(id), 0u);
    ASSERT_TRUE(TileCatalog::Row(id));
    EXPECT_EQ(TileCatalog::Row(id)->at("type"), 201);
  }
  EXPECT_FALSE(TileCatalog::Row(TileCatalog::kEmptyCellId));
  // Ending in 000 is not what rules this id out: by the id rule, 3000 is cropland 3 at level 1.
  EXPECT_FALSE(TileCatalog::Row(1000));  // terrain 1 at level 0
}

}  // namespace
}  // namespace hm
