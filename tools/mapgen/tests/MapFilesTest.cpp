// End-to-end checks of generated maps: bytes read back by an independent reader.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/tests/TempDir.h"
#include "tools/mapgen/MapGenCommand.h"
#include "tools/mapgen/HexGrid.h"
#include "tools/mapgen/tests/MiniMapReader.h"

namespace hm {
namespace {

using test::MiniMap;

// Gives lower-case hex, the form of the pinned hashes below.
std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  std::string hex;
  static const char* digits = "0123456789abcdef";
  for (unsigned int i = 0; i < len; ++i) {
    // High half of the byte first, so 0x2f becomes "2f".
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

// Runs the command inside the test process. The error text goes into the failure message, and the
// code is returned so that callers can stop with an ASSERT of their own.
int Generate(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int rc = MapGenCommand::Run(args, out, err);
  EXPECT_EQ(rc, 0) << err.str();
  return rc;
}

// Paths relative to the output folder. They are also the keys of the pinned hashes, where at()
// throws for a name that is missing.
const char* const kFiles[] = {"Data/World_S1_Client.bytes", "RoadData/RoadS1.bytes", "MountainCurve/Curve_World_S1.bytes",
                              "CityBorderData/CityBorder_World_S1.bytes"};

// Comparing two runs shows that nothing outside the options leaks into the files. The pinned
// hashes go further and catch a change between builds, so a deliberate change to the generator's
// draws or to the file layout needs new hashes.
TEST(MapFilesTest, SameSeedGivesIdenticalBytesAndPinnedHashes) {
  pf::TempDir a, b;
  ASSERT_EQ(Generate({"--seed", "7", "--width", "16", "--depth", "12", "--out", a.path().string()}), 0);
  ASSERT_EQ(Generate({"--seed", "7", "--width", "16", "--depth", "12", "--out", b.path().string()}), 0);
  const std::map<std::string, std::string> golden = {
      {"Data/World_S1_Client.bytes", "27efc9a175105eabc58a19b7a688b3dc21465a1bb3b3e7fb37e10cc543213600"},
      {"RoadData/RoadS1.bytes", "adfd8460ea47865313d1e1117b10d1da881daf393b466e54640e65f3417ba301"},
      {"MountainCurve/Curve_World_S1.bytes", "622cf6547a13e6c134c3cfe1f6aa71b718fb34188e398bfbda396f013b25ac12"},
      {"CityBorderData/CityBorder_World_S1.bytes", "040b07607030220b2b9223345d06a0ee053b19370be87a818fed8d8a553475ae"},
  };
  for (const char* file : kFiles) {
    const auto first = test::ReadFileBytes(a.path() / file);
    // Two empty reads would compare equal, so emptiness is ruled out first.
    ASSERT_FALSE(first.empty()) << file;
    EXPECT_EQ(first, test::ReadFileBytes(b.path() / file)) << file;
    EXPECT_EQ(Sha256Hex(first), golden.at(file)) << file;
  }
}

// The region whose centre is nearest by hex distance (any of them on a tie).
int32_t NearestDistance(const MiniMap& m, HexCell c) {
  int32_t best = INT32_MAX;
  // A centre is a map index, turned into column and row by remainder and quotient of the width.
  for (const auto& [id, centre] : m.centres) best = std::min(best, HexGrid::Distance(c, {centre % m.width, centre / m.width}));
  return best;
}

// Spells the id rule out again instead of calling TileCatalog, so a mistake there is not repeated
// in the check. Cropland 11 at level 1 gives 11000; terrain 72 at level 5 gives 72005.
int32_t ConfigIdOf(const test::MiniCell& c) {
  if (c.cropland > 0) return c.cropland * 1000 + c.level - 1;
  if (c.terrain > 0) return c.terrain * 1000 + c.level;
  return 10000;
}

// Compares the parsed files with the manifest and with rules recomputed here from the cells. An
// ASSERT ends only this function, so a caller that goes on to more maps has to look at the failure
// state itself. The centreOf and owner tables filled early on are used by the later sections.
void CheckMap(const MiniMap& m, const nlohmann::json& manifest) {
  const int32_t size = m.width * m.depth;
  const HexGrid grid(m.width, m.depth);
  ASSERT_EQ(manifest["width"], m.width);
  ASSERT_EQ(manifest["depth"], m.depth);

  // Region centres and the nearest-centre rule.
  ASSERT_EQ(manifest["regions"].size(), m.centres.size());
  std::map<int32_t, int32_t> centreOf;
  for (size_t i = 0; i < m.centres.size(); ++i) {
    const auto& [id, centre] = m.centres[i];
    // Ids run without gaps in file order: the third region is 1003.
    EXPECT_EQ(id, 1001 + static_cast<int32_t>(i));
    EXPECT_EQ(manifest["regions"][i]["id"], id);
    EXPECT_EQ(manifest["regions"][i]["centre"], centre);
    ASSERT_GE(centre, 0);
    ASSERT_LT(centre, size);
    // A centre cell lies in its own region, so no two regions can share a centre.
    EXPECT_EQ(m.cells[centre].region, id);
    centreOf[id] = centre;
  }
  for (int32_t i = 0; i < size; ++i) {
    const auto& c = m.cells[i];
    // Stops before the lookup below, which would otherwise insert an unknown region with centre 0.
    ASSERT_TRUE(centreOf.count(c.region)) << i;
    const HexCell cell = grid.CellOf(i);
    // Compares distances, not region ids, so on a tie either of the nearest regions is accepted.
    EXPECT_EQ(HexGrid::Distance(cell, grid.CellOf(centreOf[c.region])), NearestDistance(m, cell)) << "cell " << i;
    EXPECT_GT(c.country, 0);
    EXPECT_TRUE((c.terrain >= 1 && c.terrain <= 8) || c.terrain == 72) << int(c.terrain);
    EXPECT_TRUE(c.cropland == 0 || c.cropland == 9 || c.cropland == 11) << int(c.cropland);
    EXPECT_GE(c.level, 1);
    EXPECT_LE(c.level, 5);
  }

  // A walk over square rings around a region's centre that stops at the first ring without a
  // cell of the region finds all of the region: the rings holding its cells have no gap.
  std::map<int32_t, std::set<int32_t>> rings;
  for (int32_t i = 0; i < size; ++i) {
    const HexCell c = grid.CellOf(i), o = grid.CellOf(centreOf[m.cells[i].region]);
    // The ring number is the larger of the column and row offsets, not the hex distance.
    rings[m.cells[i].region].insert(std::max(std::abs(c.x - o.x), std::abs(c.y - o.y)));
  }
  for (const auto& [id, used] : rings) {
    // Ring 0 is the centre itself, so without a gap the highest ring plus one equals the number of
    // rings. Rings 0, 1, 2 give 3 = 3; rings 0, 1, 3 give 4 against 3 and fail.
    EXPECT_EQ(*used.rbegin() + 1, static_cast<int32_t>(used.size())) << "region " << id;
  }

  // Mountains: cells inside the map, and both halves of the shared-cell rule occur.
  ASSERT_EQ(manifest["mountains"].size(), m.mountains.size());
  std::map<int32_t, std::pair<int32_t, int32_t>> owner;  // cell -> id, centre
  bool sharedCentre = false, sharedOther = false;
  // File order matters: the walk replays how a reader settles shared cells, and a different order
  // could give a cell another owner.
  for (size_t k = 0; k < m.mountains.size(); ++k) {
    const auto& mt = m.mountains[k];
    EXPECT_EQ(manifest["mountains"][k]["configId"], mt.id);
    EXPECT_EQ(manifest["mountains"][k]["centre"], mt.centre);
    EXPECT_EQ(manifest["mountains"][k]["cells"].get<std::vector<int32_t>>(), mt.cells);
    // The centre is one of the mountain's own cells and is listed once.
    EXPECT_EQ(std::count(mt.cells.begin(), mt.cells.end(), mt.centre), 1);
    for (int32_t cell : mt.cells) {
      ASSERT_GE(cell, 0);
      ASSERT_LT(cell, size);
      auto it = owner.find(cell);
      if (it == owner.end()) {
        owner[cell] = {mt.id, mt.centre};
      } else if (it->second.second == cell) {
        // The cell is the centre of the mountain holding it, so the later mountain does not get
        // it.
        sharedCentre = true;
      } else {
        sharedOther = true;
        // An ordinary shared cell passes to the later mountain.
        it->second = {mt.id, mt.centre};
      }
    }
  }
  // A map with fewer than two mountains need not show either kind of sharing.
  if (m.mountains.size() >= 2) {
    EXPECT_TRUE(sharedCentre);
    EXPECT_TRUE(sharedOther);
  }

  // Ranges: distinct cells inside the map, widths 1 to 9, a chain of neighbours.
  ASSERT_EQ(manifest["ranges"].size(), m.ranges.size());
  for (size_t k = 0; k < m.ranges.size(); ++k) {
    const auto& r = m.ranges[k];
    EXPECT_EQ(manifest["ranges"][k]["key"], r.key);
    EXPECT_EQ(manifest["ranges"][k]["cells"].get<std::vector<int32_t>>(), r.cells);
    // A set drops repeats, so equal sizes mean that no cell occurs twice.
    EXPECT_EQ(std::set<int32_t>(r.cells.begin(), r.cells.end()).size(), r.cells.size()) << "range " << r.key;
    for (size_t n = 0; n < r.cells.size(); ++n) {
      ASSERT_GE(r.cells[n], 0);
      ASSERT_LT(r.cells[n], size);
      EXPECT_GE(r.widths[n], 1);
      EXPECT_LE(r.widths[n], 9);
      if (n > 0) {
        // Adjacent nodes must be exactly one step apart; 0 would be a repeated cell and 2 a gap.
        EXPECT_EQ(HexGrid::Distance(grid.CellOf(r.cells[n - 1]), grid.CellOf(r.cells[n])), 1);
      }
    }
  }

  // Roads: from one region centre to a neighbouring region's centre, one cell per step.
  ASSERT_EQ(manifest["roads"].size(), m.roads.size());
  for (size_t k = 0; k < m.roads.size(); ++k) {
    const auto& r = m.roads[k];
    EXPECT_EQ(manifest["roads"][k]["cells"].get<std::vector<int32_t>>(), r.cells);
    // The two ends are different cells, so a road has at least two.
    ASSERT_GE(r.cells.size(), 2u);
    for (size_t n = 0; n < r.cells.size(); ++n) {
      ASSERT_GE(r.cells[n], 0);
      ASSERT_LT(r.cells[n], size);
      if (n > 0) {
        EXPECT_EQ(HexGrid::Distance(grid.CellOf(r.cells[n - 1]), grid.CellOf(r.cells[n])), 1);
      }
      // The point lies within half a unit of the cell's world position.
      const HexCell c = grid.CellOf(r.cells[n]);
      // Odd rows are shifted by half a pitch: cell [3,1] lies at about x = 17.5, z = 4.33.
      const double wx = c.x * 4.9999976 + (c.y % 2 ? 4.9999976 / 2 : 0), wz = c.y * 4.330125;
      // The tolerance of half a unit admits coordinates rounded to whole units, with a little room
      // for floating-point error.
      EXPECT_NEAR(r.points[n].first, wx, 0.5001);
      EXPECT_NEAR(r.points[n].second, wz, 0.5001);
    }
    // Looking up the region of an end cell must lead back to that same cell, which holds only for
    // a centre.
    EXPECT_EQ(centreOf[m.cells[r.cells.front()].region], r.cells.front());
    EXPECT_EQ(centreOf[m.cells[r.cells.back()].region], r.cells.back());
  }

  // Borders: exactly the cells with a neighbour in another region, per city in scan order.
  std::map<int32_t, std::vector<int32_t>> expected;
  // Ascending indices produce the scan order that the files are compared with.
  for (int32_t i = 0; i < size; ++i) {
    for (const HexCell& n : HexGrid::Around(grid.CellOf(i))) {
      if (grid.Contains(n) && m.cells[grid.Index(n)].region != m.cells[i].region) {
        expected[m.cells[i].region].push_back(i);
        // One foreign neighbour is enough; going on would list the cell again for each further
        // one.
        break;
      }
    }
  }
  ASSERT_EQ(manifest["borders"].size(), m.borders.size());
  // A region without border cells still has an entry, as on a map with a single region.
  ASSERT_EQ(m.borders.size(), m.centres.size());
  for (size_t k = 0; k < m.borders.size(); ++k) {
    const auto& b = m.borders[k];
    EXPECT_EQ(b.key, m.centres[k].first);
    EXPECT_EQ(manifest["borders"][k]["city"], b.key);
    EXPECT_EQ(manifest["borders"][k]["cells"].get<std::vector<int32_t>>(), b.cells);
    // The lookup creates an empty list for a region that collected nothing, which matches an empty
    // entry in the file.
    EXPECT_EQ(b.cells, expected[b.key]) << "city " << b.key;
  }

  // Configuration ids, by the decoding rule applied to the read records.
  std::set<int32_t> ids;
  for (int32_t i = 0; i < size; ++i) {
    auto it = owner.find(i);
    // Mountain ownership comes before the cell's own record, so the owner table has to be complete
    // by now.
    ids.insert(it != owner.end() ? it->second.first : ConfigIdOf(m.cells[i]));
  }
  EXPECT_EQ(manifest["configIds"].get<std::set<int32_t>>(), ids);
}

// Varies only the seed at a fixed 64 by 48, and reads files and manifest back from disk, so writer
// and manifest are checked against each other for each map.
TEST(MapFilesTest, SeedSweepGivesSoundMapsThatMatchTheirManifest) {
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    pf::TempDir dir;
    const auto manifestPath = dir.path() / "manifest.json";
    ASSERT_EQ(Generate({"--seed", std::to_string(seed), "--width", "64", "--depth", "48", "--out", dir.path().string(),
                        "--manifest", manifestPath.string()}),
              0);
    const auto map = test::ReadMiniMapDir(dir.path());
    // CheckMap dereferences the map, so a failed parse has to end the test here.
    ASSERT_TRUE(map) << "files do not parse";
    const auto manifest = nlohmann::json::parse(test::ReadFileBytes(manifestPath));
    CheckMap(*map, manifest);
    // Ends the sweep at the first bad seed, so the output is about one map only.
    if (HasFatalFailure() || HasFailure()) return;
  }
}

TEST(MapFilesTest, TinyAndNarrowMapsAreSound) {
  // A single cell, one column, one row, as many regions as cells, and one region with the optional
  // features set to zero. Width and depth come first in each list because the trace message below
  // picks their values by position.
  const std::vector<std::vector<std::string>> shapes = {
      {"--width", "1", "--depth", "1"},
      {"--width", "1", "--depth", "30"},
      {"--width", "40", "--depth", "1"},
      {"--width", "5", "--depth", "5", "--regions", "25"},
      {"--width", "9", "--depth", "7", "--regions", "1", "--mountains", "0", "--ranges", "0", "--roads", "0"},
  };
  for (const auto& shape : shapes) {
    pf::TempDir dir;
    // The shape is const, so the common arguments are added to a copy.
    std::vector<std::string> args = shape;
    const auto manifestPath = dir.path() / "m.json";
    args.insert(args.end(), {"--seed", "3", "--out", dir.path().string(), "--manifest", manifestPath.string()});
    SCOPED_TRACE(shape[1] + " x " + shape[3]);
    ASSERT_EQ(Generate(args), 0);
    const auto map = test::ReadMiniMapDir(dir.path());
    ASSERT_TRUE(map);
    // The same checks as in the sweep; the rules about pairs of mountains apply only where a shape
    // has room for them.
    CheckMap(*map, nlohmann::json::parse(test::ReadFileBytes(manifestPath)));
  }
}

}  // namespace
}  // namespace hm
