// What a cell shows at the camera's detail levels: detail keys, banners, protection effects,
// area lines and tint, city borders, defend and capture effects, tile models, and the cell's
// timers ending with it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/AreaAlphaData.h"
#include "foundation/entity/AreaLineData.h"
#include "foundation/entity/CityBorderData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/TroopData.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "worldmap/cells/FlagLogic.h"
#include "worldmap/cells/ResourceLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/tests/MapEntityFixture.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

constexpr int64_t kNow = 1'800'000'000;  // server seconds at the start of a test
constexpr int kRowId = 101005;

// Puts the name in place of the three characters "{0}" in the effect path. The pattern must
// contain that placeholder: otherwise find returns npos and replace throws.
std::string Walk(std::string_view name) {
  std::string path(GameDef::MapWalkEffect);
  path.replace(path.find("{0}"), 3, name);
  return path;
}

// Builds a map record whose index stays unique while x is below 100. Cells lie 5 units apart along
// X and 4 along Z, so (3, 3) gets index 303 and position (15, 0.02, 12); the banner yaw test
// depends on this spacing.
MapTileData Record(int x, int y, int configId, int tid) {
  MapTileData d;
  d.i32Index = x + y * 100;
  d.v2Pos = {x, y};
  d.v3Position = {static_cast<float>(x) * 5, 0.02f, static_cast<float>(y) * 4};
  d.i32ConfigID = configId;
  d.Tid = tid;
  return d;
}

// Fixture that owns the cells by coordinate and answers the map's lookups from them, so a cell
// under test can find its neighbours. Tests change rows, levels, the ground index or the server
// clock, call one refresh method on a cell, run frames, then compare the ids the cell holds with
// the entities that exist.
class TiledDisplayTest : public MapEntityFixture {
 protected:
  TiledDisplayTest() {
    pf::Node* clocks = pf::Node::Create("Clocks");
    timers = clocks->AddComponent<TimerComponent>();
    time = clocks->AddComponent<TimeComponent>();
    FillGameEntry();
    time->SetServerMillisecondsTime(kNow * 1000);
    // Starts from a copy of the hooks already installed, so replacing two of them leaves the
    // others working.
    MapServices::Hooks hooks = MapServices::Get();
    // Coordinates without a cell give null, which the tests use for a position off the map.
    hooks.GetTiledByPos = [this](int x, int y) -> Tiled* {
      auto it = cells.find({x, y});
      return it == cells.end() ? nullptr : it->second.get();
    };
    // Reads the field at each call, so a test can change the ground index between cells.
    hooks.Geti32Ground = [this](int, int) { return ground; };
    MapServices::Set(std::move(hooks));
  }

  // A cell at (x, y) that the map hook finds.
  Tiled& Cell(int x, int y, int configId = kRowId, int tid = 1) {
    // A second call for the same coordinates destroys the earlier cell, after the new one is
    // built. References from the earlier call dangle from then on.
    auto& slot = cells[{x, y}];
    slot = std::make_unique<Tiled>(Record(x, y, configId, tid));
    return *slot;
  }
  // A building on the cell: owner 5, the row kRowId.
  static void SetBuilding(Tiled& cell, int tid, int owner = 5) {
    Building b;
    b.id = kRowId;
    b.tid = tid;
    b.owner = owner;
    cell.RefreshBuilding(b);
  }
  // Runs the world in steps of 0.02 s. Adding 0.5 rounds to the nearest count, so 0.3 s gives 15
  // steps even if the float division lands just below 15.
  void Seconds(float s) { world.Run(static_cast<int>(s / 0.02f + 0.5f), 0.02f); }
  // Hides the banner if its entity still exists or is loading, then zeroes the id so the cell
  // keeps no reference to it. Loops that reuse a coordinate call this before the next cell
  // replaces the current one.
  void HideShownBanner(Tiled& cell) {
    if (Shown(cell.FlagEntityid)) entity->HideEntity(cell.FlagEntityid);
    cell.FlagEntityid = 0;
  }
  // An entity still loading counts as shown, so a hide can be checked whether or not loading had
  // finished. Id 0 means that the cell holds none.
  bool Shown(int id) const { return id != 0 && (entity->HasEntity(id) || entity->IsLoadingEntity(id)); }
  // Gives null when no effect entity has this id, so callers run frames first and assert the
  // result before reading it.
  std::shared_ptr<EffectData> Effect(int id) {
    auto* logic = entity->GetEntity<EffectLogic>(id);
    return logic != nullptr ? logic->m_data : nullptr;
  }
  std::shared_ptr<FlagData> Flag(const Tiled& cell) {
    auto* logic = entity->GetEntity<FlagLogic>(cell.FlagEntityid);
    return logic != nullptr ? logic->Data() : nullptr;
  }

  TimerComponent* timers = nullptr;
  TimeComponent* time = nullptr;
  // Members of this class are destroyed before those of the base fixture, so the cells go while
  // the base's entity component still exists.
  std::map<std::array<int, 2>, std::unique_ptr<Tiled>> cells;
  int ground = 0;
};

TEST_F(TiledDisplayTest, StepLessTypeFollowsTheBuildingTemplate) {
  // A city's key joins its template and the admin level of its row: 101 and 2 give "10102".
  // Without a building id, or without a row for that id, the key is the bare template, "101".
  Row(kRowId, 101, 3).adminLevel = 2;
  Row(3000, 1, 1);
  struct Case {
    const char* name;
    int configId, mapTid, buildingId, buildingTid;
    const char* key;
  } cases[] = {
      {"city with admin level 2", 3000, 1, kRowId, 101, "10102"},
      {"template 2", 3000, 1, 3000, 2, "3"},
      {"plain cell", 3000, 1, 0, 0, "1"},
      {"city from the map record, building.id 0", kRowId, 101, 0, 0, "101"},
      {"city whose building row is missing", 3000, 1, 4444, 101, "101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tiled& cell = Cell(1, 1, c.configId, c.mapTid);
    cell.building.id = c.buildingId;
    cell.building.tid = c.buildingTid;
    EXPECT_EQ(cell.GetStepLessType(), c.key);
  }
  Tiled& cell = Cell(2, 2, 3000, 1);
  EXPECT_EQ(cell.GetStepLessType(), "1");
  // Writing the field directly bypasses RefreshBuilding, the call that drops the cached key.
  cell.building.tid = 2;
  EXPECT_EQ(cell.GetStepLessType(), "1") << "cached until the building changes";
  Building city;
  city.id = kRowId;
  city.tid = 101;
  cell.RefreshBuilding(city);
  EXPECT_EQ(cell.GetStepLessType(), "10102");
  // The detail level is looked up under the key just computed, so the building model shows once
  // "10102" has a level.
  Level("10102", 2);
  EXPECT_TRUE(cell.showBuildModel());
}

TEST_F(TiledDisplayTest, MainCityBannerFollowsTheOwnersColour) {
  Row(kRowId, 3, 1);
  Level("occupyArea", 1);
  // For template 3 the banner depends on the colour alone: the test gives the row no
  // occupiedVFXRoute, yet each colour finds a path.
  for (auto [colour, path] : {std::pair{200, "FX_WorldMap_Occupy_01"}, {202, "FX_WorldMap_Occupy_02_City"},
                              {201, "FX_WorldMap_Occupy_01_City"}}) {
    SCOPED_TRACE(colour);
    Tiled& cell = Cell(3, 3);
    SetBuilding(cell, 3);
    cell.SetTiledStatus(colour, colour);
    cell.RefreshFlag(false);
    Frames();
    auto flag = Flag(cell);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->AssetPath(), path);
    EXPECT_EQ(templates->Count(Walk(path)), 1);
    // The banner is raised 0.01 above the cell, here to a height of 0.03, because Record puts the
    // cell itself at 0.02.
    EXPECT_EQ(flag->TiledPossition(), cell.position + pf::Vec3(0, 0.01f, 0));
    HideShownBanner(cell);
  }
}

TEST_F(TiledDisplayTest, RowBannerTakesTheElementOfTheColour) {
  Row(kRowId, 104, 1).occupiedVFXRoute = {"Own", "Same", "Friend", "Enemy"};
  Level("occupyArea", 1);
  // The colour less 201 is the index into the route list: 201 takes element 0 and 204 takes
  // element 3. Colours 200 and 205 would give -1 and 4, outside the four elements, so the path is
  // empty and no banner is shown.
  for (auto [colour, path] : {std::pair{201, "Own"}, {204, "Enemy"}, {200, ""}, {205, ""}}) {
    SCOPED_TRACE(colour);
    Tiled& cell = Cell(3, 3);
    SetBuilding(cell, 104);
    cell.SetTiledStatus(colour, colour);
    EXPECT_EQ(cell.FlagPath(), path);
    cell.RefreshFlag(false);
    EXPECT_EQ(cell.FlagEntityid != 0, std::string(path) != "");
  }
  Level("occupyArea", 0);
  Tiled& hidden = Cell(4, 4);
  SetBuilding(hidden, 104);
  hidden.SetTiledStatus(201, 201);
  hidden.RefreshFlag(false);
  EXPECT_EQ(hidden.FlagEntityid, 0) << "the occupy level is off";
}

TEST_F(TiledDisplayTest, CellOfAnotherCentreShowsNoBannerNorProtection) {
  TilesConfig& row = Row(kRowId, 104, 1);
  row.occupiedVFXRoute = {"Own"};
  row.protectedeffect1 = {"Begin"};
  row.protectedeffect2 = {"Loop"};
  Level("occupyArea", 1);
  Level("1", 1);
  Tiled& cell = Cell(3, 3);
  Building b;
  b.id = kRowId;
  b.tid = 104;
  b.owner = 5;
  // The building is centred on the neighbouring cell, so this one is just part of its area. The
  // row, levels, owner and protection time would otherwise be enough for both a banner and an
  // effect.
  b.center = {4, 3};
  b.protected_time = (kNow + 60) * 1000;
  cell.RefreshBuilding(b);
  cell.SetTiledStatus(201, 201);
  EXPECT_FALSE(cell.IsCenter());
  // Each show takes a new serial, so an unchanged value proves that nothing was shown, not even
  // something hidden again before the check.
  const int before = EntityExtension::s_iSerialId;
  cell.RefreshFlag(false);
  Frames();
  EXPECT_EQ(cell.FlagEntityid, 0);
  EXPECT_EQ(cell.protectedEffectid, 0);
  EXPECT_EQ(EntityExtension::s_iSerialId, before) << "nothing shown";
}

TEST_F(TiledDisplayTest, CellWithoutRowShowsNoBannerProtectionNorModels) {
  Level("occupyArea", 1);
  Level("1", 1);
  // No row exists for 777, and the building below carries no id that could supply another. Levels,
  // owner and protection time are set, leaving the missing row as the reason nothing appears.
  Tiled& cell = Cell(3, 3, 777, 1);
  Building b;
  b.tid = 3;
  b.owner = 5;
  b.protected_time = (kNow + 60) * 1000;
  cell.RefreshBuilding(b);
  cell.SetTiledStatus(201, 201);
  cell.RefreshFlag(false);
  cell.ResetTiledEntity(true, true);
  EXPECT_EQ(cell.FlagPath(), "");
  EXPECT_EQ(cell.FlagEntityid, 0);
  EXPECT_EQ(cell.protectedEffectid, 0);
  EXPECT_EQ(cell.m_tiledLogic, 0);
  EXPECT_EQ(cell.m_GroundLogic, 0);
}

TEST_F(TiledDisplayTest, BridgeBannerFacesTheFirstCellOfItsList) {
  Row(kRowId, 105, 1).occupiedVFXRoute = {"Bridge"};
  // The row's direction is the fallback yaw when the position list gives no cell to face.
  tiles[kRowId].direction = 30;
  Level("occupyArea", 1);
  Tiled& east = Cell(4, 3);
  (void)east;  // 5 units along +X from the bridge: yaw 90
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 2>> list;
    float yaw;
  } cases[] = {
      {"first cell on the map", {{4, 3}, {9, 9}}, 90},
      {"empty list", {}, 30},
      {"first cell off the map", {{40, 40}}, 30},
  };
  // Just the first list entry is looked up. From (3, 3) to (4, 3) the offset is 5 along X and 0
  // along Z, a yaw of 90; the second entry, (9, 9), has no cell and does no harm.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tiled& cell = Cell(3, 3);
    Building b;
    b.id = kRowId;
    b.tid = 105;
    b.owner = 5;
    b.pos_list = c.list;
    cell.RefreshBuilding(b);
    cell.SetTiledStatus(201, 201);
    cell.RefreshFlag(false);
    Frames();
    auto flag = Flag(cell);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->Rotation() == pf::Quat::Euler(0, c.yaw, 0)) << flag->Rotation().eulerAngles().y;
    HideShownBanner(cell);
  }
}

TEST_F(TiledDisplayTest, DelayedBannerShowsOnceHalfASecondAfterTheLastRefresh) {
  Row(kRowId, 104, 1).occupiedVFXRoute = {"Own"};
  Level("occupyArea", 1);
  Tiled& cell = Cell(3, 3);
  SetBuilding(cell, 104);
  cell.SetTiledStatus(201, 201);
  cell.RefreshFlag(true);
  Seconds(0.3f);
  // The second call restarts the half second: the banner is now due at 0.8 s instead of 0.5 s. The
  // checks fall at 0.7 s and 0.86 s, on either side of it.
  cell.RefreshFlag(true);
  Seconds(0.4f);
  EXPECT_EQ(cell.FlagEntityid, 0) << "0.7 s after the first call, 0.4 s after the second";
  Seconds(0.16f);
  EXPECT_NE(cell.FlagEntityid, 0);
  // The extra second would reveal a timer left over from the first call, which would load the
  // banner a second time.
  Seconds(1.0f);
  EXPECT_EQ(templates->Count(Walk("Own")), 1);
  ASSERT_NE(Flag(cell), nullptr);
  const int shown = cell.FlagEntityid;
  cell.RefreshFlag(false);
  EXPECT_EQ(cell.FlagEntityid, shown) << "a banner of the same path stays";
}

TEST_F(TiledDisplayTest, PendingTimersEndWithTheCell) {
  TilesConfig& row = Row(kRowId, 104, 1);
  row.occupiedVFXRoute = {"Own"};
  row.protectedeffect1 = {"Begin"};
  row.protectedeffect2 = {"Loop"};
  Level("occupyArea", 1);
  Level("1", 1);
  {
    Tiled& cell = Cell(3, 3);
    Building b;
    b.id = kRowId;
    b.tid = 104;
    b.owner = 5;
    // With the building's time still ahead, protection starts with its opening effect and leaves a
    // timer to switch to the loop. The delayed banner adds the second timer.
    b.time = (kNow + 10) * 1000;
    b.protected_time = (kNow + 60) * 1000;
    cell.RefreshBuilding(b);
    cell.SetTiledStatus(201, 201);
    cell.RefreshFlag(true);
    ASSERT_NE(cell.tileTimer, nullptr);
    ASSERT_NE(cell.protectTimer, nullptr);
    Frames(1);
    ASSERT_EQ(timers->Timers().size(), 2u);
    // Destroys the cell while both timers are pending, so its destructor has to cancel them; the
    // local reference is dangling after this line.
    cells.clear();
    for (const auto& timer : timers->Timers()) EXPECT_TRUE(timer->IsCancelled());
  }
  // Three seconds outlast both the banner's half second and the roughly 1.9 s before the loop, so
  // a callback that survived would have loaded its asset by now.
  Seconds(3);
  EXPECT_EQ(templates->Count(Walk("Own")), 0);
  EXPECT_EQ(templates->Count(Walk("Loop")), 0);
}

TEST_F(TiledDisplayTest, DestroyedMapLeavesNoPendingBannerCallback) {
  auto map = Build(Blank(8, 8));
  ASSERT_NE(map, nullptr);
  Row(10000, 104, 1).occupiedVFXRoute = {"Own"};
  Level("occupyArea", 1);
  Tiled* cell = map->GetTiledByPos(2, 2);
  ASSERT_NE(cell, nullptr);
  Building b;
  b.id = 10000;
  b.tid = 104;
  b.owner = 5;
  cell->RefreshBuilding(b);
  cell->SetTiledStatus(201, 201);
  cell->RefreshFlag(true);
  Frames(1);
  ASSERT_EQ(timers->Timers().size(), 1u);
  // A shared copy keeps the timer readable after its component has let go of it.
  const std::shared_ptr<Timer> timer = timers->Timers().front();
  EXPECT_FALSE(timer->IsDone());
  // Destroy has to cancel the timer before the map is freed. A callback that ran after the reset
  // below would reach a cell that no longer exists.
  map->Destroy();
  EXPECT_TRUE(timer->IsCancelled());
  map.reset();
  Seconds(1);
  EXPECT_EQ(templates->Count(Walk("Own")), 0);
}

TEST_F(TiledDisplayTest, ProtectionBeginsThenLoopsUntilItsEnd) {
  TilesConfig& row = Row(kRowId, 104, 1);
  row.protectedeffect1 = {"Begin_G", "Begin_B"};
  row.protectedeffect2 = {"Loop_G", "Loop_B"};
  Level("1", 1);
  // The opening effect lives 2 s and the loop takes over after about 1.9 s. By then one whole
  // second has passed on the server clock, so 60 s of protection leaves the loop 59 s. With 1 s of
  // protection the time is over before the switch, and no loop follows. After the building's time
  // the loop starts at once with the full 60 s.
  struct Case {
    const char* name;
    int64_t time, protectedTime;  // seconds from now
    bool begin;
    float loopAfter;      // seconds; < 0 none
    float loopLifetime;   // seconds
  } cases[] = {
      {"before the building's time, 60 s protection", 10, 60, true, 1.9f, 59},
      {"before the building's time, 1 s protection", 10, 1, true, -1, 0},
      {"after the building's time", -10, 60, false, 0, 60},
  };
  int64_t start = kNow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the server clock 100 s on for each case, well past the few seconds that the previous
    // case ran.
    start += 100;
    time->SetServerMillisecondsTime(start * 1000);
    Tiled& cell = Cell(3, 3);
    Building b;
    b.id = kRowId;
    b.tid = 104;
    b.owner = 5;
    b.time = (start + c.time) * 1000;
    b.protected_time = (start + c.protectedTime) * 1000;
    cell.RefreshBuilding(b);
    // Colour 202 selects element 1 of the effect list, hence "Begin_B" below.
    cell.SetTiledStatus(202, 202);
    // Serials count down, so the next entity shown gets serial - 1. The test needs that number to
    // find the opening effect, because the cell does not store its id: protectedEffectid stays 0
    // until the loop starts.
    const int serial = EntityExtension::s_iSerialId;
    cell.RefreshProtectedEffect();
    EXPECT_EQ(EntityExtension::s_iSerialId, serial - 1) << "one effect shown";
    Frames(1);
    if (c.begin) {
      EXPECT_EQ(cell.protectedEffectid, 0);
      auto begin = Effect(serial - 1);
      ASSERT_NE(begin, nullptr);
      EXPECT_EQ(begin->Lifetime(), 2.0f);
      EXPECT_EQ(entity->GetEntity(serial - 1)->node()->name(), Walk("Begin_B"));
    }
    if (c.loopAfter < 0) {
      Seconds(2.5f);
      EXPECT_EQ(cell.protectedEffectid, 0) << "the protection ended before the loop";
      continue;
    }
    if (c.loopAfter > 0) {
      // The two runs straddle the switch: at about 1.8 s there must be no loop yet, at about 2.0 s
      // there must be one.
      Seconds(c.loopAfter - 0.1f);
      EXPECT_EQ(cell.protectedEffectid, 0);
      Seconds(0.2f);
    }
    ASSERT_NE(cell.protectedEffectid, 0);
    Frames();
    auto loop = Effect(cell.protectedEffectid);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Lifetime(), c.loopLifetime);
    EXPECT_EQ(loop->Position(), cell.position + pf::Vec3(0, 0.01f, 0));
  }
}

TEST_F(TiledDisplayTest, AreaLinePiecesFollowTheirNeighbours) {
  Level("controlArea", 2);
  Tiled& cell = Cell(3, 3);
  cell.SetTiledStatus(201, 201);
  // Edges are angles in steps of 60, and a piece is chosen by which neighbouring angles are in the
  // list. Edge 0 has just the next one and becomes Left, 60 has both and becomes Center1, and 120
  // has just the previous one and becomes Right. An edge with neither becomes Center2.
  const std::vector<int> edges{0, 60, 120};
  cell.RefreshAreaLine(edges, LineLoopType::Loop);
  ASSERT_EQ(cell._linedic.size(), 3u);
  EXPECT_EQ(cell._linedic[0]->Path(), "Assets/GameMain/Entities/AreaLine/AreaLineLeft_green.prefab");
  EXPECT_EQ(cell._linedic[60]->Path(), "Assets/GameMain/Entities/AreaLine/AreaLineCenter1_green.prefab");
  EXPECT_EQ(cell._linedic[120]->Path(), "Assets/GameMain/Entities/AreaLine/AreaLineRight_green.prefab");
  EXPECT_EQ(cell._linedic[60]->Quaternion(), 60.0f);
  EXPECT_EQ(cell._linedic[60]->NeedLoop(), LineLoopType::Loop);
  EXPECT_EQ(Tiled::PiecePath(180, {180}, "red"), "Assets/GameMain/Entities/AreaLine/AreaLineCenter2_red.prefab");
  // Angles wrap around: 300 is the previous neighbour of 0, so edge 0 becomes Right.
  EXPECT_EQ(Tiled::PiecePath(0, {300, 0}, "blue"), "Assets/GameMain/Entities/AreaLine/AreaLineRight_blue.prefab");
  Frames();
  std::map<int, int> ids;
  // The ids are copied now because a later refresh replaces or removes entries of the map.
  for (const auto& [k, piece] : cell._linedic) ids[k] = piece->Id();
  const int serial = EntityExtension::s_iSerialId;

  cell.RefreshAreaLine(edges, LineLoopType::Loop);
  EXPECT_EQ(EntityExtension::s_iSerialId, serial) << "no piece shown again";

  // Without 120, edge 60 keeps just its previous neighbour, so its path changes from Center1 to
  // Right and the piece must be replaced. Edge 0 keeps its path, and the changed loop type alone
  // does not replace it.
  cell.RefreshAreaLine({0, 60}, LineLoopType::None);
  EXPECT_FALSE(Shown(ids[120])) << "edge gone";
  EXPECT_FALSE(Shown(ids[60])) << "its path became Right";
  EXPECT_TRUE(Shown(ids[0])) << "Left still";
  EXPECT_EQ(cell._linedic[60]->Path(), "Assets/GameMain/Entities/AreaLine/AreaLineRight_green.prefab");
}

TEST_F(TiledDisplayTest, AreaTintFollowsTheControlLevelInPlace) {
  Level("controlArea", 2);
  Tiled& cell = Cell(3, 3);
  cell.SetTiledStatus(201, 201);
  // A tint needs a handler of at least 4; the cell with owner 3 at the end of the test gets none.
  cell.contorller.OwnerId = 7;
  cell.RefreshAreaLine({0}, LineLoopType::None);
  ASSERT_NE(cell.areaalpha, nullptr);
  EXPECT_EQ(cell.areaalpha->Path(), "Assets/GameMain/Entities/AreaLine/AreaMesh_green.prefab");
  EXPECT_EQ(cell.areaalpha->Exchange, 0.0f);
  // A second owner of the tint data lets the test check that the object is the same, and read its
  // id after the cell has dropped it.
  auto tint = cell.areaalpha;
  // Moving between levels 2 and 1 changes Exchange on the existing tint from 0 to 1. At level 0,
  // further down, both the lines and the tint are removed.
  Level("controlArea", 1);
  cell.RefreshAreaLine({0}, LineLoopType::None);
  EXPECT_EQ(cell.areaalpha, tint) << "the same tint";
  EXPECT_EQ(tint->Exchange, 1.0f);
  Frames();
  const int line = cell._linedic[0]->Id();
  Level("controlArea", 0);
  cell.RefreshAreaLine({0}, LineLoopType::None);
  EXPECT_TRUE(cell._linedic.empty());
  EXPECT_EQ(cell.areaalpha, nullptr);
  EXPECT_FALSE(Shown(line));
  EXPECT_FALSE(Shown(tint->Id()));

  Level("controlArea", 2);
  Tiled& small = Cell(4, 4);
  small.contorller.OwnerId = 3;
  small.RefreshAreaLine({0}, LineLoopType::None);
  EXPECT_EQ(small.areaalpha, nullptr) << "handler below 4";
}

TEST_F(TiledDisplayTest, AreaTintOfAnotherColourReplacesTheOldOne) {
  Level("controlArea", 2);
  Tiled& cell = Cell(3, 3);
  cell.contorller.OwnerId = 7;
  cell.SetTiledStatus(201, 201);
  cell.RefreshAreaLine({0}, LineLoopType::None);
  Frames();
  const int green = cell.areaalpha->Id();
  // Colour 204 needs the red asset, so the tint cannot be updated in place as it is for a level
  // change: a new one is shown and the old one must be hidden.
  cell.SetTiledStatus(204, 204);
  cell.RefreshAreaLine({0}, LineLoopType::None);
  EXPECT_EQ(cell.areaalpha->Path(), "Assets/GameMain/Entities/AreaLine/AreaMesh_red.prefab");
  EXPECT_FALSE(Shown(green));
}

TEST_F(TiledDisplayTest, CityBorderPiecesStayOnlyForTheSamePathAndColour) {
  const pf::Color gold(1, 0.8f, 0.1f, 1);
  // A piece that is kept has the same id after the second call, a replaced one has a new id. On a
  // cell with area colour 200, a difference of 5e-6 in one channel still counts as equal. On a
  // cell with area colour 201 the piece is replaced even for an equal colour.
  struct Case {
    const char* name;
    int areaColour;
    pf::Color second;
    bool kept;
  } cases[] = {
      {"white cell, equal within the threshold", 200, pf::Color(1, 0.8f + 5e-6f, 0.1f, 1), true},
      {"white cell, another colour", 200, pf::Color(0.5f, 0.8f, 0.1f, 1), false},
      {"green cell, equal colour", 201, gold, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tiled& cell = Cell(3, 3);
    cell.SetTiledStatus(c.areaColour, c.areaColour);
    cell.RefreashCityBorder({0}, gold);
    Frames();
    ASSERT_EQ(cell._boderdic.size(), 1u);
    const int first = cell._boderdic[0]->Id();
    cell.RefreashCityBorder({0}, c.second);
    ASSERT_EQ(cell._boderdic.size(), 1u);
    EXPECT_EQ(cell._boderdic[0]->Id() == first, c.kept);
    EXPECT_EQ(Shown(first), c.kept);
    EXPECT_TRUE(cell._boderdic[0]->LineColor() == (c.kept ? gold : c.second));
    const int last = cell._boderdic[0]->Id();
    cell.ClearCityBorder();
    EXPECT_TRUE(cell._boderdic.empty());
    EXPECT_FALSE(Shown(last));
  }
}

TEST_F(TiledDisplayTest, DefendAndBattleEffectsShowOnce) {
  Tiled& cell = Cell(3, 3);
  const std::string defend(GameDef::FX_WorldMap_Defend_Fire_01);
  cell.PlayDefendEffect(defend);
  const int first = cell.m_effectObject;
  // The repeat comes before any frame has run, so the cell must recognise the path it already
  // asked for, even though the effect may still be loading.
  cell.PlayDefendEffect(defend);
  Frames();
  EXPECT_EQ(cell.m_effectObject, first);
  EXPECT_EQ(templates->Count(defend), 1);
  cell.ClearDefendEffect();
  EXPECT_EQ(cell.m_effectObject, 0);
  EXPECT_EQ(cell.m_cureffectpath, "");
  EXPECT_FALSE(Shown(first));

  const std::string smoke(GameDef::FX_WorldMap_DrawSmoke);
  cell.PlayBattleEffect(smoke);
  cell.PlayBattleEffect(smoke);
  Frames();
  EXPECT_EQ(templates->Count(smoke), 1);
  const int battle = cell.m_battleeffect;
  cell.ClearBattleEffect();
  EXPECT_EQ(cell.m_battleeffect, 0);
  EXPECT_FALSE(Shown(battle));
  cell.m_battleeffect = -9999;  // stale: not shown
  // The id must be zeroed even when there is no entity to hide, or the cell would go on holding a
  // dead id.
  cell.ClearBattleEffect();
  EXPECT_EQ(cell.m_battleeffect, 0);
}

TEST_F(TiledDisplayTest, CaptureEffectLastsForTheLongestOccupation) {
  // Makes a troop from the parts that the capture check depends on: its status and its status
  // data. Here end_time is a string of server milliseconds.
  auto troop = [](int64_t guid, int status, nlohmann::ordered_json data) {
    Troop t;
    t.guid = guid;
    t.status = status;
    t.status_data = std::move(data);
    return std::make_shared<TroopData>(0, pf::Vec3{}, t);
  };
  auto ms = [](int64_t secondsAhead) { return std::to_string((kNow + secondsAhead) * 1000); };
  Tiled& cell = Cell(3, 3);
  // Troops with status 10 count, and the latest end_time wins: 10 s and 30 s give a lifetime of 30
  // s. The 90 s troop has status 3, and the last one has no end_time, so neither extends it.
  cell.troops = {troop(1, 10, {{"end_time", ms(10)}}), troop(2, 10, {{"end_time", ms(30)}}),
                 troop(3, 3, {{"end_time", ms(90)}}), troop(4, 10, nlohmann::ordered_json::object())};
  cell.ChekCaptureEffect();
  Frames();
  const int shown = cell.m_captureeffect;
  ASSERT_NE(shown, 0);
  auto effect = Effect(shown);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Lifetime(), 30.0f) << "the walking troop does not count";

  struct Case {
    const char* name;
    nlohmann::ordered_json a, b;
  } cleared[] = {
      {"both passed", {{"end_time", ms(-10)}}, {{"end_time", ms(0)}}},
      {"not a number", {{"end_time", "abc"}}, {{"end_time", "abc"}}},
  };
  for (const Case& c : cleared) {
    SCOPED_TRACE(c.name);
    cell.ChekCaptureEffect();
    Frames();
    const int before = cell.m_captureeffect;
    ASSERT_NE(before, 0);
    cell.troops = {troop(1, 10, c.a), troop(2, 10, c.b)};
    cell.ChekCaptureEffect();
    EXPECT_EQ(cell.m_captureeffect, 0);
    EXPECT_FALSE(Shown(before));
    // Restores a valid occupation so that the next case starts with an effect to clear.
    cell.troops = {troop(1, 10, {{"end_time", ms(30)}})};
  }
}

TEST_F(TiledDisplayTest, ResourceNodeNeedsModelTextAtTheGroundIndex) {
  // The ground index picks an element of this list: 0 finds empty text, 1 finds a name, and 2 lies
  // past the end.
  Row(kRowId, 1, 1).model = {"", "rock_b"};
  Level("1", 1);
  struct Case {
    const char* name;
    int ground;
    bool shown;
  } cases[] = {{"empty text", 0, false}, {"model text", 1, true}, {"index past the list", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ground = c.ground;
    Tiled& cell = Cell(3, 3);
    cell.ResetResourceEntity(true);
    EXPECT_EQ(cell.m_tiledLogic != 0, c.shown);
    // Releases the node before the next case replaces the cell at these coordinates.
    cell.ReleaseResourceEntity();
  }
  Frames();
  // The count covers the whole loop, so a node loaded for the empty text or the missing index
  // would raise it above 1.
  auto nodes = templates->Count(std::string(GameDef::Resource_Node));
  EXPECT_EQ(nodes, 1);
}

TEST_F(TiledDisplayTest, GroundModelNeedsAGroundRow) {
  Row(kRowId, 201, 1).model = {"hill_a"};
  Row(3000, 1, 1).model = {"field"};
  // The two cells are opposites: template 201 gets a ground model but no resource node, while
  // template 1 gets no ground model although its row names one.
  Tiled& hill = Cell(3, 3, kRowId, 201);
  hill.ResetGroundEntity(true);
  ASSERT_NE(hill.m_GroundLogic, 0);
  hill.ResetResourceEntity(true);
  EXPECT_EQ(hill.m_tiledLogic, 0) << "a resource node needs template 1";
  Tiled& field = Cell(4, 4, 3000, 1);
  field.ResetGroundEntity(true);
  EXPECT_EQ(field.m_GroundLogic, 0);
  Frames();
  EXPECT_EQ(templates->Count("Assets/Art/Environment/Common/main_map/Prefabs/hill_a.prefab"), 1);
  const int shown = hill.m_GroundLogic;
  hill.ReleaseTiledEntity();
  EXPECT_EQ(hill.m_GroundLogic, 0);
  EXPECT_FALSE(Shown(shown));
}

TEST_F(TiledDisplayTest, CameraDistanceTogglesResourceNodeAndRefreshesTheBannerAtOnce) {
  TilesConfig& row = Row(kRowId, 1, 1);
  row.model = {"rock"};
  row.occupiedVFXRoute = {"Own"};
  Level("occupyArea", 1);
  Tiled& cell = Cell(3, 3);
  // Sets the owner without a RefreshBuilding call; the building id stays unset, so the row still
  // comes from the map record.
  cell.building.owner = 5;
  cell.SetTiledStatus(201, 201);
  cell.ResetResourceEntity(true);
  Frames();
  const int node = cell.m_tiledLogic;
  ASSERT_NE(node, 0);
  // With the other arguments equal, the second one decides the node: false hides it, true shows
  // it. The banner id is checked without running a frame, which a delayed refresh would fail.
  cell.OnCameraDis(false, false, true, true);
  EXPECT_EQ(cell.m_tiledLogic, 0);
  EXPECT_FALSE(Shown(node));
  EXPECT_NE(cell.FlagEntityid, 0) << "the banner without delay";
  cell.OnCameraDis(false, true, true, true);
  EXPECT_NE(cell.m_tiledLogic, 0);
  const int again = cell.m_tiledLogic;
  cell.OnCameraDis(false, true, true, true);
  EXPECT_EQ(cell.m_tiledLogic, again) << "kept";
}

TEST_F(TiledDisplayTest, ACellRangesOverItselfOnce) {
  Tiled& cell = Cell(3, 3);
  int visits = 0;
  // The loop uses the cell's own begin and end, which yield the cell itself and not a copy, as the
  // address check shows.
  for (Tiled& t : cell) {
    EXPECT_EQ(&t, &cell);
    ++visits;
  }
  EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace hm::test
