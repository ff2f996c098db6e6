/*
 * Checks the answers Ground gives about a map: cells by position, index or server key, decoded
 * records, hex areas, routes, roads, ranges, borders and regions. Most tests change a blank
 * GeneratedMap, load it with Build and compare the results; for these maps the index of a cell is
 * x + y * width. Configuration rows come from the fixture's table through MapServices. The map
 * size and the road list are static and outlive the map that set them, so a test reads them after
 * its own Build.
 */
#include "worldmap/model/Ground.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/config/TilesConfig.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledsData.h"
#include "worldmap/model/CurveGenerateManager.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/model/GroundData.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/model/RoadPathManager.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

using Pos = Ground::Pos;
using Json = Ground::Json;

// Reads each entry directly, so the list must not contain null.
std::vector<Pos> Positions(const std::vector<Tiled*>& cells) {
  std::vector<Pos> out;
  for (const Tiled* c : cells) out.push_back(c->pos);
  return out;
}

class GroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback captures the fixture, which is why TearDown has to replace it before the
    // fixture goes away. The pointers it hands out stay valid while rows are added, because a
    // std::map does not move its elements.
    MapServices::Set({.GetTiles = [this](int id) -> const TilesConfig* {
      auto it = tiles.find(id);
      return it == tiles.end() ? nullptr : &it->second;
    }});
  }
  void TearDown() override { MapServices::Set({}); }

  // Creates the row if the id is new, otherwise changes its type.
  TilesConfig& Row(int id, int type) {
    TilesConfig& row = tiles[id];
    row.id = id;
    row.type = type;
    return row;
  }

  std::map<int, TilesConfig> tiles;
};

TEST_F(GroundTest, PositionsOutsideTheMapGiveNoCell) {
  // Five cells wide and four deep, so [5, 0] would compute to index 5, which is the cell [0, 1].
  // Each coordinate needs its own check; testing the index alone is not enough.
  auto g = Build(Blank(5, 4));
  ASSERT_TRUE(g);
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{5, 0, false}, {0, 4, false}, {-1, 0, false}, {0, -1, false}, {4, 0, true}, {4, 3, true}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pf::Cat("[", c.x, ",", c.y, "]"));
    Tiled* cell = g->GetTiledByPos(c.x, c.y);
    ASSERT_EQ(cell != nullptr, c.inside);
    if (cell) {
      EXPECT_EQ(cell->pos, (Pos{c.x, c.y}));  // [W-1, 0] is never [0, 1]
    }
    // This lookup returns only cells that already exist, so it has to follow GetTiledByPos, which
    // creates them.
    EXPECT_EQ(g->GetPresidentTiledByPos(c.x, c.y), cell);
    // (1, 1, 1) is the answer for a position outside the map.
    EXPECT_EQ(g->GetWorldPosByTiledPos({c.x, c.y}) == pf::Vec3(1, 1, 1), !c.inside);
  }
  EXPECT_EQ(g->GetTiledByIndex(-1), nullptr);
  // 20 is 5 * 4, one past the last cell; 19 is 4 + 3 * 5.
  EXPECT_EQ(g->GetTiledByIndex(20), nullptr);
  EXPECT_EQ(g->GetTiledByIndex(19)->pos, (Pos{4, 3}));
}

TEST_F(GroundTest, GetTiledByKeyAcceptsExactlyTheServerKey) {
  // 20 x 50 puts [12,40] inside, while [12,99] is a proper key whose row does not exist.
  auto g = Build(Blank(20, 50));
  const struct {
    const char* key;
    bool found;
    bool isKey;  // well formed, whether or not the cell exists
  } cases[] = {{"[12,40]", true, true},    {"12,40", false, false},     {"[12]", false, false},
               {"[a,b]", false, false},    {"", false, false},          {"[12,40", false, false},
               {"[12,40,1]", false, false}, {"[ 12,40]", false, false}, {"[12,99]", false, true},
               {"[-1,0]", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    LogRecorder log;
    Tiled* cell = g->GetTiledByKey(c.key);
    ASSERT_EQ(cell != nullptr, c.found);
    // Text that is not a key says so at debug level; a key outside the map is just absent.
    EXPECT_EQ(log.Count(pf::LogLevel::Debug), c.isKey ? 0 : 1);
    if (cell) {
      EXPECT_EQ(cell->pos, (Pos{12, 40}));
      EXPECT_EQ(cell->ServerSrtingPos(), "[12,40]");
    }
  }
}

TEST_F(GroundTest, ConfigurationIdsOfDecodedRecords) {
  GeneratedMap m = Blank(6, 6);
  m.cells[0] = {.terrain = 9, .cropland = 3, .level = 1};
  m.cells[1] = {.terrain = 2, .cropland = 0, .level = 5};
  m.cells[2] = {};
  m.cells[8] = {.terrain = 5, .cropland = 4, .level = 2, .state = 200, .country = -3, .region = 1007};
  // Cell 8 is shared: the later mountain takes it. Cell 7 is the first one's centre and stays.
  m.mountains = {{201001, 7, {7, 8}}, {201002, 9, {8, 9, 7}}};
  Row(3000, 1);
  Row(201002, 201);
  auto g = Build(m);
  ASSERT_TRUE(g);
  // A mountain decides the id first. Otherwise cropland goes before terrain: cell 0 has cropland 3
  // and gets 3000 in spite of terrain 9, while cell 1 has none and gets 2005 from terrain 2 and
  // level 5. An empty record gives 10000. Tid is the type of the configuration row, or 0 where
  // there is no row, as for 2005 and 201001.
  const struct {
    int index;
    int configId;
    int tid;
    bool centre;
  } cases[] = {{0, 3000, 1, true},       {1, 2005, 0, true},       {2, 10000, 0, true},
               {8, 201002, 201, false},  {7, 201001, 0, true},     {9, 201002, 201, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const MapTileData d = g->GetTileData(c.index);
    EXPECT_EQ(d.i32Index, c.index);
    EXPECT_EQ(d.i32ConfigID, c.configId);
    EXPECT_EQ(d.Tid, c.tid);
    EXPECT_EQ(d.isCenter, c.centre);
    // Cells 7, 8 and 9 are the mountain cells, and the other cases lie below 7.
    EXPECT_TRUE(g->IsMountainTile(c.index) == (c.index >= 7));
  }
  const MapTileData d = g->GetTileData(8);
  EXPECT_EQ(d.i32State, 200);
  EXPECT_EQ(d.i32Country, -3);
  EXPECT_EQ(d.i32Region, 1007);
  // Index 8 in a map six wide is 2 + 1 * 6.
  EXPECT_EQ(d.v2Pos, (Pos{2, 1}));
  EXPECT_FLOAT_EQ(d.v3Position.x, 2 * 4.9999976f + 4.9999976f * 0.5f);  // odd row shifted
  EXPECT_FLOAT_EQ(d.v3Position.y, 0.02f);
  EXPECT_FLOAT_EQ(d.v3Position.z, 4.330125f);
  EXPECT_EQ(g->GetTilePosition(8), d.v3Position);
}

TEST_F(GroundTest, RecordsDecodeLazilyAndInTheBackground) {
  auto g = Build(Blank(40, 40));
  EXPECT_EQ(g->TileInitNum(), 0);
  g->GetTiledByPos(3, 3);
  // The second request finds the record already decoded, so the counter stays at 1.
  g->GetTiledByPos(3, 3);
  EXPECT_EQ(g->TileInitNum(), 1);
  EXPECT_TRUE(g->IsDecoded(3 + 3 * 40));
  g->GetTilePosition(5);  // computed, not decoded
  EXPECT_FALSE(g->IsDecoded(5));

  // Puts the background pass in the middle of the map, so it has to reach cells on both sides of
  // it.
  g->_lastrefreshIndex = 20 + 20 * 40;
  int last = g->TileInitNum();
  // The limit of 40 calls keeps the loop finite if UpdateTile stops making progress. With at most
  // 201 new records a call, the remaining 1599 take at least eight calls.
  for (int call = 0; call < 40 && g->TileInitNum() < 1600; ++call) {
    g->UpdateTile();
    EXPECT_LE(g->TileInitNum() - last, 201);
    last = g->TileInitNum();
  }
  EXPECT_EQ(g->TileInitNum(), 1600);
}

TEST_F(GroundTest, StaticsAreSetByTheFileMapAndKept) {
  auto g = Build(Blank(7, 9));
  ASSERT_TRUE(g);
  EXPECT_EQ(Ground::MAP_WIDTH, 7);
  EXPECT_EQ(Ground::MAP_DEPTH, 9);
  EXPECT_EQ(Ground::MAP_SIZE, 63);
  EXPECT_FLOAT_EQ(Ground::CeilSize[0], 4.9999976f);
  EXPECT_FLOAT_EQ(Ground::CeilSize[1], 4.330125f);
  EXPECT_FLOAT_EQ(g->MAP_MAXSIZEX, 7 * 4.9999976f);
  EXPECT_FLOAT_EQ(g->MAP_MAXSIZEZ, 2 * 4.330125f);
  EXPECT_FLOAT_EQ(g->MAP_MINSIZEX, 24.999989f);
  EXPECT_FLOAT_EQ(g->MAP_MINSIZEZ, -30.310875f);
  // Creates a cell, so that the lookup after Destroy has something that must be gone.
  g->GetTiledByPos(1, 1);
  g->Destroy();
  EXPECT_EQ(g->GetPresidentTiledByPos(1, 1), nullptr);
  EXPECT_EQ(g->GetTiledByPos(1, 1), nullptr);  // the buffer is gone
  EXPECT_EQ(Ground::MAP_WIDTH, 7);
  EXPECT_EQ(Ground::MAP_SIZE, 63);

  MapBytes bad = EncodeAll(Blank(3, 3));
  // Cuts the world file short, so that the load fails.
  bad.world.resize(20);
  EXPECT_FALSE(Build(bad));
  EXPECT_EQ(Ground::MAP_WIDTH, 7);  // a failed load changes nothing

  GroundData scene;
  auto s = Ground::Create(&scene);
  ASSERT_TRUE(s);
  // A scene map sets MAP_SIZE to 0 but leaves MAP_WIDTH from the last file map, so the two need
  // not belong to the same map.
  EXPECT_EQ(Ground::MAP_SIZE, 0);
  EXPECT_EQ(Ground::MAP_WIDTH, 7);
  EXPECT_FLOAT_EQ(s->MAP_MAXSIZEX, 93 * 4.330125f);
  EXPECT_FLOAT_EQ(s->MAP_MINSIZEZ, -14.999992f);
}

TEST_F(GroundTest, HexAreaRowByRow) {
  // Cells come row by row with x rising. Odd rows sit half a cell to the right, so [0,1] touches
  // [0,0] and [1,0] above it, while [4,4] on an even row touches [3,3] and [4,3].
  auto g = Build(Blank(8, 8));
  EXPECT_EQ(Positions(g->GetAreaTileds(Pos{0, 1}, 1)),
            (std::vector<Pos>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}));
  // Radius 0 gives nothing here, not even the centre.
  EXPECT_TRUE(g->GetAreaTileds(Pos{0, 1}, 0).empty());
  EXPECT_EQ(Positions(g->GetAreaTileds(Pos{4, 4}, 1)),
            (std::vector<Pos>{{3, 3}, {4, 3}, {3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}}));
  // One centre, six cells in the first ring and twelve in the second.
  EXPECT_EQ(g->GetAreaTileds(Pos{4, 4}, 2).size(), 19u);

  // Needs a new map, because the calls above have already created cells in the first one.
  auto fresh = Build(Blank(8, 8));
  EXPECT_TRUE(fresh->GetAreaPresidentTileds(Pos{2, 2}, 0).empty());
  Tiled* centre = fresh->GetTiledByPos(2, 2);
  EXPECT_EQ(fresh->GetAreaPresidentTileds(Pos{2, 2}, 0), (std::vector<Tiled*>{centre}));
  // The neighbours were never asked for, so the wider radius still finds only the centre and
  // creates nothing.
  EXPECT_EQ(fresh->GetAreaPresidentTileds(Pos{2, 2}, 1), (std::vector<Tiled*>{centre}));

  // Index form: positions outside the map read -1, never an index of another row.
  EXPECT_EQ(g->GetAreaTileds(0, 1, 1), (std::vector<int>{0, 1, -1, 8, 9, 16, 17}));
  EXPECT_EQ(g->GetAreaTileds(7, 0, 1), (std::vector<int>{-1, -1, 6, 7, -1, 14, 15}));
}

TEST_F(GroundTest, DistancesAndGroups) {
  // Adds the differences of the coordinates, 3 + 2. This is not the number of hex steps, which
  // would be 4 here.
  EXPECT_EQ(Ground::GetTiledDistance({2, 3}, {5, 1}), 5);
  EXPECT_TRUE(Ground::IsSameGroup(4, 4));
  // Equal ids make a group only when they are positive.
  EXPECT_FALSE(Ground::IsSameGroup(0, 0));
  EXPECT_FALSE(Ground::IsSameGroup(-2, -2));
  EXPECT_FALSE(Ground::IsSameGroup(4, 5));
}

TEST_F(GroundTest, AroundAngleTowardsOtherOwners) {
  auto g = Build(Blank(8, 8));
  Tiled* centre = g->GetTiledByPos(4, 4);
  EXPECT_TRUE(g->GetAroundAngle(centre).empty());  // no owner
  centre->contorller.OwnerId = 5;
  // Gives the centre and its six neighbours one owner, so that only the two cells changed below
  // can produce an angle.
  for (Tiled* t : g->GetAreaTileds(Pos{4, 4}, 1)) t->contorller.OwnerId = 5;
  g->GetTiledByPos(5, 4)->contorller.OwnerId = 6;  // east
  // This cell still has controller 5, so its angle shows that a different building owner is
  // enough.
  g->GetTiledByPos(4, 5)->building.owner = 9;      // north-east of an even row
  const std::vector<int> angles = g->GetAroundAngle(centre);
  ASSERT_EQ(angles.size(), 2u);
  // Angles run clockwise from +Z, so east is 90 and the upper right neighbour is 30.
  EXPECT_EQ(angles[0], 90);
  EXPECT_EQ(angles[1], 30);
  EXPECT_TRUE(g->GetAroundAngle(nullptr).empty());
}

TEST_F(GroundTest, RouteWalkThroughCorners) {
  auto g = Build(Blank(10, 8));
  const Json path = Json::parse("[[5,2],[6,4]]");
  std::vector<int> expected;
  for (Pos p : std::vector<Pos>{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {6, 4}}) expected.push_back(p[0] + p[1] * 10);
  // The index form begins with the current cell, while the cell form below leaves it out.
  EXPECT_EQ(g->GetRouteNextTiledsPos({2, 2}, path), expected);
  EXPECT_EQ(Positions(*g->GetRouteNextTileds({2, 2}, path)), (std::vector<Pos>{{3, 2}, {4, 2}, {5, 2}, {5, 3}, {6, 4}}));
  EXPECT_TRUE(g->GetRouteNextTiledsPos({2, 2}, Json()).empty());
  // Without a path the index form gives an empty list, but the cell forms give no list at all.
  // Callers have to check before they dereference.
  EXPECT_FALSE(g->GetRouteNextTileds({2, 2}, Json()).has_value());
  EXPECT_FALSE(g->GetRouteTileds({2, 2}, Json()).has_value());

  // Corners leading back through the current cell: cut at its last occurrence (indices) and
  // after its first occurrence (cells).
  const Json back = Json::parse("[[5,2],[1,2]]");
  // The whole walk is 23 24 25 24 23 22 21. Cutting at the last 23 leaves 23 22 21, so the detour
  // to [5,2] disappears.
  const std::vector<int> idx = g->GetRouteNextTiledsPos({3, 2}, back);
  EXPECT_EQ(idx, (std::vector<int>{23, 22, 21}));
  EXPECT_EQ(Positions(*g->GetRouteNextTileds({3, 2}, back)), (std::vector<Pos>{{2, 2}, {1, 2}}));

  // Corner runs: rows and columns expand, other legs give the corner alone.
  EXPECT_EQ(Positions(*g->GetRouteTileds({1, 1}, Json::parse("[[1,1],[3,1],[3,3],[5,5]]"))),
            (std::vector<Pos>{{2, 1}, {3, 1}, {3, 2}, {3, 3}, {5, 5}}));

  std::vector<Tiled*> cells = *g->GetRouteNextTileds({2, 2}, path);
  // [5,3] is the fourth cell, so its place is 3. A cell that is not on the route gives 0, the same
  // as the first cell, so 0 alone does not prove a match.
  EXPECT_EQ(Ground::GetRoutePos(cells, {5, 3}), 3);
  EXPECT_EQ(Ground::GetRoutePos(cells, {0, 0}), 0);
}

// Each cell of an expanded route is a hex neighbour of the one before it (odd rows sit half a
// cell towards +X), including a same-column leg that starts on an odd row.
TEST_F(GroundTest, RouteLegsWalkNeighbouringCells) {
  // Neighbouring hexes differ by one in two of the three coordinates and agree in the third, so
  // the differences add up to 2. The same cell gives 0 and a cell two steps away gives 4.
  auto neighbours = [](Pos a, Pos b) {
    const std::array<int, 3> p = Ground::Calc2to3(a[0], a[1]), q = Ground::Calc2to3(b[0], b[1]);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) == 2;
  };
  auto g = Build(Blank(100, 40));
  const struct {
    Pos start;
    const char* path;
    std::vector<Pos> cells;
  } cases[] = {
      {{80, 23}, "[[80,29]]", {{80, 24}, {79, 25}, {79, 26}, {78, 27}, {78, 28}, {77, 29}, {78, 29}, {79, 29}, {80, 29}}},
      {{2, 2}, "[[5,2],[6,4]]", {{3, 2}, {4, 2}, {5, 2}, {5, 3}, {6, 4}}},
      {{80, 24}, "[[80,30]]", {{80, 25}, {81, 26}, {81, 27}, {82, 28}, {82, 29}, {83, 30}, {82, 30}, {81, 30}, {80, 30}}},
      {{80, 23}, "[[80,17]]", {{80, 22}, {79, 21}, {79, 20}, {78, 19}, {78, 18}, {77, 17}, {78, 17}, {79, 17}, {80, 17}}},
  };
  // Going straight up or down a column is not possible on hexes, so these legs drift sideways.
  // From [80,23] six rows lead to [77,29], and the walk then follows row 29 for three cells to the
  // corner. Starting on the even row 24, it drifts the other way, to [83,30].
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<Pos> got = Positions(*g->GetRouteNextTileds(c.start, Json::parse(c.path)));
    EXPECT_EQ(got, c.cells);
    // Begins with the start cell, so the first step is checked as well.
    Pos prev = c.start;
    for (const Pos& p : got) {
      EXPECT_TRUE(neighbours(prev, p)) << "[" << prev[0] << "," << prev[1] << "] -> [" << p[0] << "," << p[1] << "]";
      prev = p;
    }
  }
}

TEST_F(GroundTest, RouteFormExpandsTheRoutesPath) {
  auto g = Build(Blank(10, 8));
  const struct {
    Pos cur;
    const char* route;
  } routes[] = {
      {{2, 2}, R"({"distance": 6, "from_pos": [2,2], "path": [[5,2],[6,4]], "start_time": 1700000000000,
                   "target_pos": [6,4]})"},
      {{1, 1}, R"({"path": [[1,1],[3,1],[3,3],[5,5]], "target_pos": [5,5]})"},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    const Json route = Json::parse(r.route);
    // The pointer form takes the whole route object and uses its path; the other form takes the
    // path itself.
    const auto byRoute = g->GetRouteTileds(r.cur, &route);
    const auto byPath = g->GetRouteTileds(r.cur, route["path"]);
    ASSERT_TRUE(byRoute.has_value());
    ASSERT_TRUE(byPath.has_value());
    // Without this, two empty results would also count as equal.
    EXPECT_FALSE(byRoute->empty());
    EXPECT_EQ(*byRoute, *byPath);
  }
  const Json partRoute = Json::parse(routes[0].route);
  // The stretch from the current cell to the first corner is not filled in here, unlike in
  // GetRouteNextTileds.
  EXPECT_EQ(Positions(*g->GetRouteTileds({2, 2}, &partRoute)), (std::vector<Pos>{{5, 2}, {6, 4}}));

  // A missing route, or one without a path, gives null.
  const Json missing[] = {Json(), Json::parse(R"({"path": null})"), Json::parse(R"({"target_pos": [6,4]})"),
                          Json::parse("[[5,2],[6,4]]")};
  EXPECT_FALSE(g->GetRouteTileds({2, 2}, static_cast<const Json*>(nullptr)).has_value());
  for (const Json& m : missing) EXPECT_FALSE(g->GetRouteTileds({2, 2}, &m).has_value()) << m.dump();
}

TEST_F(GroundTest, BadRouteCornersEndTheWalkAtTheLastGoodOne) {
  auto g = Build(Blank(10, 8));
  // The walk along row 2 to [5,2], which each damaged path below must still give.
  const std::vector<int> good = g->GetRouteNextTiledsPos({2, 2}, Json::parse("[[5,2]]"));
  // Covers wrong types, too few or too many numbers, a fraction, a null corner, positions outside
  // the 10 x 8 map and 3000000000, which does not fit in an int32.
  const char* bad[] = {
      R"([[5,2],[6,"4"]])", R"([[5,2],[6]])", R"([[5,2],[6,4.5]])", R"([[5,2],null])", R"([[5,2],[60,2]])",
      R"([[5,2],[6,-1]])", R"([[5,2],[6,8]])", R"([[5,2],[6,4,1]])", R"([[5,2],[3000000000,2]])",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    LogRecorder log;
    EXPECT_EQ(g->GetRouteNextTiledsPos({2, 2}, Json::parse(text)), good);
    EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1);
  }
  // A start outside the map gives no route.
  {
    LogRecorder log;
    EXPECT_TRUE(g->GetRouteNextTiledsPos({2, 100000}, Json::parse("[[5,2]]")).empty());
    // A bad start gives a list that is present but empty, not a missing one, so dereferencing it
    // here is allowed.
    EXPECT_TRUE(g->GetRouteNextTileds({-1, 2}, Json::parse("[[5,2]]"))->empty());
    EXPECT_EQ(log.Count(pf::LogLevel::Warning), 2);
  }
  // A steep diagonal leg runs off the map: the walk ends at its last cell inside it.
  LogRecorder log;
  auto narrow = Build(Blank(2, 9));
  // [2,4] would compute to 2 + 4 * 2 = 10, a valid index that belongs to [0,5]. The walk must
  // therefore test the coordinates, not only the index range.
  const std::vector<int> steep = narrow->GetRouteNextTiledsPos({0, 0}, Json::parse("[[1,8]]"));
  EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1);
  ASSERT_FALSE(steep.empty());
  for (int index : steep) {
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 18);
  }
  // [0,0] [0,1] [1,2] [1,3] then [2,4] is off the map.
  EXPECT_EQ(steep, (std::vector<int>{0, 2, 5, 7}));
}

TEST_F(GroundTest, RoadsRangesAndBorders) {
  GeneratedMap m = Blank(8, 8);
  // Road 11 names cell 3 twice with different offsets, and the tables below repeat a range key and
  // a border id, to show which entry wins in each.
  m.roads = {{11, {{3, 1.5f, -2.0f}, {4, 0, 0}, {3, 7.0f, 8.0f}}}, {12, {{20, 0, 0}}}};
  m.ranges = {{5, {{10, 2}, {11, 3}}}, {5, {{12, 1}, {10, 9}}}, {6, {{11, 4}}}};
  m.borders = {{1001, {1, 2, 3}}, {1002, {9}}, {1001, {4, 5}}};
  auto g = Build(m);
  ASSERT_TRUE(g);

  ASSERT_EQ(RoadPathManager::mRoadPaths.size(), 2u);
  EXPECT_EQ(RoadPathManager::mRoadPaths[0]->ToString(), "roadid:11  3  4");
  EXPECT_EQ(*RoadPathManager::mRoadPaths[0]->GetOffset(3), pf::Vec3(7, 0, 8));  // last offset
  EXPECT_TRUE(RoadPathManager::IsPathVaild(20));
  EXPECT_FALSE(RoadPathManager::IsPathVaild(21));
  // Cells 3 and 4 both belong to road 11, which is listed only once.
  const auto found = RoadPathManager::TryGetRoadPath({3, 4, 20});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->RoadID, 11);
  EXPECT_EQ(CurveGenerateManager::mSmooth, 5);
  EXPECT_FLOAT_EQ(CurveGenerateManager::mWidth, 1.5f);
  EXPECT_FLOAT_EQ(CurveGenerateManager::mUVTiling, 20.0f);
  EXPECT_TRUE(g->IsPathVaild(4));
  // Cell 4 lies on a road and gets type 0; -1 means no road.
  EXPECT_EQ(g->GetTileData(4).i32RoadType, 0);
  EXPECT_EQ(g->GetTileData(5).i32RoadType, -1);

  // A repeated key extends its range; a repeated cell keeps its first place.
  EXPECT_EQ(g->mountainrange.at(5), (Ground::RangeNodes{{10, 2}, {11, 3}, {12, 1}}));
  // Cell 11 is in ranges 5 and 6. The first lookup returns both, but only the last one is cached.
  const auto ranges = g->tryGetMountainRange({11});
  EXPECT_EQ(ranges.size(), 2u);
  EXPECT_EQ(g->mountainCach.at(11), 6);

  // The repeated id keeps its first place in this list, although its cells come from the later
  // entry.
  EXPECT_EQ(g->GetAllCityRange(), (std::vector<int>{1001, 1002}));
  EXPECT_EQ(g->RegionBorder(1001), (std::vector<int>{4, 5}));  // the later entry replaces the list
  EXPECT_TRUE(g->RegionBorder(7).empty());
  EXPECT_TRUE(g->IsCityBorder(9));
  EXPECT_FALSE(g->IsCityBorder(10));
}

TEST_F(GroundTest, RoadLookupGivesRoadsInTheOrderFound) {
  GeneratedMap m = Blank(8, 8);
  m.roads = {{2, {{5, 0, 0}, {6, 0, 0}}}, {9, {{20, 0, 0}, {21, 0, 0}}}};
  auto g = Build(m);
  ASSERT_TRUE(g);
  // A cell of road 9, a cell of road 2, then another cell of road 9: roads 9 then 2, each once.
  const std::vector<RoadPathPtr> found = RoadPathManager::TryGetRoadPath({20, 5, 21, 40});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->RoadID, 9);
  EXPECT_EQ(found[1]->RoadID, 2);
  EXPECT_TRUE(RoadPathManager::TryGetRoadPath({40, 41}).empty());
}

TEST_F(GroundTest, RangeLookupRemembersCellsInNoRange) {
  GeneratedMap m = Blank(8, 8);
  m.ranges = {{5, {{10, 2}, {11, 3}}}, {6, {{11, 4}}}};
  auto g = Build(m);
  ASSERT_TRUE(g);
  // The first round fills the cache and the second reads from it, so cell 11 gives two ranges and
  // then only one.
  for (int round = 0; round < 2; ++round) {
    // A cached cell contributes only its cached (last) range.
    const auto found = g->tryGetMountainRange({30, 11, 31});
    ASSERT_EQ(found.size(), round == 0 ? 2u : 1u) << round;
    EXPECT_EQ(g->mountainCach.at(11), 6) << round;  // the last range holding the cell
    // A cell without a range must not get an entry here, as it could be taken for a real range
    // key.
    EXPECT_FALSE(g->mountainCach.contains(30));
    EXPECT_TRUE(g->tryGetMountainRange({30, 31}).empty());
  }
  EXPECT_EQ(g->tryGetMountainRange({10}).size(), 1u);
}

TEST_F(GroundTest, LongRoadsKeepTheFirstPlaceAndTheLastOffsetOfARepeatedCell) {
  GeneratedMap m = Blank(40, 40);
  RoadPathConfigData::Offsets expected;
  MapRoad road{21, {}};
  // Uses the even cells 100 to 158. With the repeat of 102 dropped and 99 added, 31 different
  // cells remain.
  for (int i = 0; i < 30; ++i) road.points.push_back({100 + 2 * i, static_cast<float>(i), 0});
  road.points.push_back({102, 9, 9});  // repeats the second cell
  road.points.push_back({99, 1, 2});
  m.roads = {road};
  auto g = Build(m);
  ASSERT_TRUE(g);
  const RoadPathConfigData& r = *RoadPathManager::mRoadPaths.at(0);
  const auto offsets = r.RoadPathOffset();
  ASSERT_EQ(offsets.size(), 31u);
  // Still in second place, but with the offset of the repeat. The two numbers of a point become x
  // and z.
  EXPECT_EQ(offsets[1], (std::pair<int32_t, pf::Vec3>{102, pf::Vec3(9, 0, 9)}));
  EXPECT_EQ(offsets.back().first, 99);
  // Checks each cell of the road; 101 lies between two of them and 160 is one step past the last.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(r.IsPathVaild(100 + 2 * i)) << i;
  EXPECT_FALSE(r.IsPathVaild(101));
  EXPECT_FALSE(r.IsPathVaild(160));
  EXPECT_EQ(*r.GetOffset(99), pf::Vec3(1, 0, 2));
  EXPECT_EQ(*r.GetOffset(104), pf::Vec3(2, 0, 0));
}

TEST_F(GroundTest, BorderListsInAnyIdOrder) {
  // The ids keep the order of the file and are not sorted. An id that is not in the file gives an
  // empty list, the same answer as an id whose list is empty, such as 12 in the first case.
  const struct {
    const char* name;
    std::vector<MapCityBorder> borders;
    std::vector<int> ids;
    std::map<int, std::vector<int>> lists;
  } cases[] = {
      {"ascending", {{5, {1}}, {9, {2, 3}}, {12, {}}}, {5, 9, 12}, {{5, {1}}, {9, {2, 3}}, {12, {}}, {7, {}}}},
      {"descending", {{12, {4}}, {9, {5}}, {-3, {6}}}, {12, 9, -3}, {{12, {4}}, {9, {5}}, {-3, {6}}, {0, {}}}},
      {"repeat after ascending", {{5, {1}}, {9, {2}}, {5, {7, 8}}, {11, {3}}},
       {5, 9, 11},
       {{5, {7, 8}}, {9, {2}}, {11, {3}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedMap m = Blank(4, 4);
    m.borders = c.borders;
    auto g = Build(m);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetAllCityRange(), c.ids);
    for (const auto& [id, cells] : c.lists) EXPECT_EQ(g->RegionBorder(id), cells) << id;
  }
}

TEST_F(GroundTest, RangeCellsSharingLowBitsAreNotRepeats) {
  GeneratedMap m = Blank(80, 80);
  // 1 and 4097 agree in their low twelve bits but are different cells, so both must stay. The last
  // entry is a true repeat of cell 1 and is dropped, together with its value 3.
  m.ranges = {{3, {{1, 1}, {1 + 4096, 2}, {1, 3}}}};
  auto g = Build(m);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->mountainrange.at(3), (Ground::RangeNodes{{1, 1}, {4097, 2}}));
}

TEST_F(GroundTest, MountainTableSurvivesDestroyAndHoldsManyMountains) {
  // More mountains than a 16-bit holder can number: the last ones must still be told apart.
  GeneratedMap m = Blank(300, 300);
  // Each mountain has a single cell, i, which is also its centre, so the expected answer follows
  // from the index. All 70000 fit in the 90000 cells of the map.
  for (int i = 0; i < 70000; ++i) m.mountains.push_back({300000 + i, i, {i}});
  auto g = Build(m);
  ASSERT_TRUE(g);
  g->Destroy();  // before any query: the table is still there afterwards
  // The first and last mountains, and those on both sides of the 16-bit limit.
  for (int i : {0, 65534, 65535, 65536, 69999}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(g->IsMountainTile(i));
    EXPECT_EQ(g->mountaindic(i), (std::array<int, 2>{300000 + i, i}));
  }
  // Inside the map, but one past the last mountain.
  EXPECT_FALSE(g->IsMountainTile(70000));
}

TEST_F(GroundTest, RegionAreaGrowsRingByRing) {
  GeneratedMap m = Blank(9, 9);
  auto at = [&](int x, int y) -> MapCellRecord& { return m.cells[x + y * 9]; };
  // A 5 x 5 block around the centre [4,4]. Its corners are three hex steps out, while [0,0] is
  // six, so the rings between them hold no cell of the region and end the search.
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 6; ++x) at(x, y).region = 1001;
  at(4, 4).region = 55;  // the centre is listed first even with another region
  at(0, 0).region = 1001;  // beyond a ring without the region: not reached
  m.regions = {{1001, 4 + 4 * 9}};
  auto g = Build(m);
  const std::vector<int>& area = g->RegionArea(1001);
  ASSERT_EQ(area.size(), 25u);
  EXPECT_EQ(area.front(), 4 + 4 * 9);
  EXPECT_EQ(std::count(area.begin(), area.end(), 0), 0);
  // Compares addresses: the second call must return the stored list, which also keeps the
  // reference taken above valid.
  EXPECT_EQ(&g->RegionArea(1001), &area);  // cached
  EXPECT_TRUE(g->RegionArea(77).empty());
  EXPECT_TRUE(g->RegionArea(77).empty());
}

TEST_F(GroundTest, IndicesOutsideTheMapAreSkippedWithOneWarningPerFile) {
  HostileMapWriter w(Generated(12, 12));
  // The calls below change entry 0 of both tables, so the generated map has to contain one.
  ASSERT_FALSE(w.Map().roads.empty());
  ASSERT_FALSE(w.Map().borders.empty());
  // MapSize is the first index past the end, the smallest one that is too large.
  w.SetIndex(MapFile::Roads, 0, 0, w.MapSize());
  w.SetIndex(MapFile::CityBorders, 0, 0, -1);
  w.SetIndex(MapFile::CityBorders, 0, 1, w.MapSize() + 5);
  // Changed in the map itself, before the files are encoded, so the bad centre ends up in the
  // world file.
  w.Map().regions[0].centre = w.MapSize();
  const int regionId = w.Map().regions[0].id;
  LogRecorder log;
  auto g = Ground::Create(*w.Bytes(MapFile::World), *w.Bytes(MapFile::Roads), *w.Bytes(MapFile::MountainCurves),
                          *w.Bytes(MapFile::CityBorders));
  ASSERT_TRUE(g);
  // One line each for roads, borders and the world file. The two bad border cells share a line,
  // which gives their number.
  EXPECT_EQ(log.Count(pf::LogLevel::Warning), 3);
  EXPECT_TRUE(log.Has(pf::LogLevel::Warning, "CityBorder_World_S1.bytes: 2 map indices"));
  EXPECT_TRUE(log.Has(pf::LogLevel::Warning, "RoadS1.bytes: 1 map indices"));
  EXPECT_FALSE(g->IsPathVaild(w.MapSize()));
  EXPECT_FALSE(g->IsCityBorder(-1));
  // The region's centre was skipped, so there is no cell to grow an area from.
  EXPECT_TRUE(g->RegionArea(regionId).empty());
}

TEST_F(GroundTest, SceneMapChecksEachCoordinate) {
  GroundData scene;
  // MAX_ROW limits x and MAX_COL limits y: x runs from 0 to 3, y from 0 to 2, and the index is x +
  // y * 4.
  scene.MAX_COL = 3;
  scene.MAX_ROW = 4;
  // Owns the cell data, as the scene holds only raw pointers. It is declared before the map and so
  // is destroyed after it.
  std::vector<std::unique_ptr<TiledsData>> views;
  for (int i = 0; i < 12; ++i) {
    views.push_back(std::make_unique<TiledsData>());
    views.back()->pos = {i % 4, i / 4};
    views.back()->Indexid = 100 + i;
    scene.TiledDatas.push_back(views.back().get());
  }
  auto g = Ground::Create(&scene);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->TiledPos2Index(1, 2), 9);
  EXPECT_EQ(g->Index2TiledPos(9), (Pos{1, 2}));
  EXPECT_EQ(g->GetTiledByPos(4, 0), nullptr);  // would be index 4, the cell [0, 1]
  EXPECT_EQ(g->GetTiledByPos(0, 3), nullptr);
  ASSERT_NE(g->GetTiledByPos(3, 2), nullptr);
  // [3,2] is entry 3 + 2 * 4 = 11, whose Indexid was set to 111.
  EXPECT_EQ(g->GetTiledByPos(3, 2)->i32Configid(), 111);
  EXPECT_EQ(g->GetTiledByIndex(12), nullptr);
  EXPECT_TRUE(g->GetTileData(3).i32Index == -1);  // no file records

  // Column layout: odd columns use the first offset list.
  const auto odd = g->GetNeighbours({1, 1});
  EXPECT_EQ(odd.size(), 6u);
  const auto corner = g->GetNeighbours({0, 0});
  // Only two of the six neighbours of the corner lie inside the map, and the others are left out
  // rather than returned as invalid positions.
  ASSERT_EQ(corner.size(), 2u);
  EXPECT_EQ(corner[0].x, 1);
  EXPECT_EQ(corner[1].y, 1);
  auto file = Build(Blank(4, 4));
  // A map loaded from files gives no neighbours from this call, even for a cell in the middle.
  EXPECT_TRUE(file->GetNeighbours({1, 1}).empty());
}

TEST_F(GroundTest, BuildingNameAndGameSceneLinks) {
  auto g = Build(Blank(6, 6));
  Tiled* cell = g->GetTiledByPos(2, 3);
  cell->building.data = Json::parse(R"({"name": "Keep"})");
  EXPECT_EQ(g->GetTiledBuildingNameByPos(2, 3), "Keep");
  // No building data, a position outside the map and a name that is not a string all give an empty
  // text.
  EXPECT_EQ(g->GetTiledBuildingNameByPos(2, 4), "");
  EXPECT_EQ(g->GetTiledBuildingNameByPos(9, 9), "");
  cell->building.data = Json::parse(R"({"name": 5})");
  EXPECT_EQ(g->GetTiledBuildingNameByPos(2, 3), "");

  auto scene = GameScene::Instance();
  // Moves the map into shared ownership without copying it, so the cell pointer taken above stays
  // valid.
  const std::shared_ptr<Ground> map(std::move(g));
  scene->SetGround(map);
  // 2 + 3 * 6.
  EXPECT_EQ(scene->TiledPos2Index(2, 3), 20);
  EXPECT_EQ(scene->GetTiledPos(2, 3), cell->position);
  EXPECT_EQ(scene->GetTiledPos(20), cell->position);
  // The scene answers with zero for a position outside the map, where Ground itself gives (1, 1,
  // 1).
  EXPECT_EQ(scene->GetTiledPos(6, 0), pf::Vec3::zero());
  EXPECT_EQ(scene->Geti32Ground(2, 3), 0);
  // After this, Instance returns a new scene without a map, so nothing set here reaches another
  // test.
  scene->Dispose();
  EXPECT_NE(GameScene::Instance(), scene);
  EXPECT_EQ(GameScene::Instance()->GetGround(), nullptr);
}

}  // namespace
}  // namespace hm::test
