/*
 * Tests the state a map cell keeps and the rules that combine its sources, without showing
 * entities. A cell starts from a map record, then takes a controller and a building; accessors
 * decide which of them answers, and refreshes derive the status and colours. Further tests cover
 * the tutorial's hidden cell, the event sent when a cell is destroyed, and reading a building from
 * JSON. The fixture routes row, parameter and cell lookups to its own containers, so a test must
 * fill these before the call that reads them.
 */
#include "worldmap/cells/Tiled.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

#include "foundation/config/Parameter.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/events/HiTiledTroopHeadArgs.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Log.h"
#include "platform/framework/EventBus.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

MapTileData Record(int index, int x, int y, int configId, int tid = 0) {
  MapTileData d;
  d.i32Index = index;
  d.v2Pos = {x, y};
  d.i32ConfigID = configId;
  d.Tid = tid;
  d.i32Region = 1004;
  return d;
}

// Installs service hooks that read the fixture's members at each call, so rows, parameters and the
// map can be filled in later within a test.
class TiledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MapServices::Set({.GetTiles = [this](int id) -> const TilesConfig* {
                        auto it = tiles.find(id);
                        return it == tiles.end() ? nullptr : &it->second;
                      },
                      .GetTiledByPos = [this](int x, int y) { return map ? map->GetTiledByPos(x, y) : nullptr; }});
    PlayerServices::Hooks hooks;
    hooks.Bus = &bus;
    hooks.GetParameter = [this](std::string_view name) -> const Parameter* {
      auto it = parameters.find(std::string(name));
      return it == parameters.end() ? nullptr : &it->second;
    };
    PlayerServices::Set(std::move(hooks));
  }
  // The hooks capture this fixture, so they must be removed before it is destroyed.
  void TearDown() override {
    MapServices::Set({});
    PlayerServices::Set({});
  }

  // Logs a player in and drains the bus, so that events queued by the login are handled before the
  // test goes on. The assertion ends this helper, not the test that called it.
  void Login(const Json& player) {
    MainPlayer::OnLogin(player);
    bus.Drain();
    ASSERT_NE(MainPlayer::Instance(), nullptr);
  }

  pf::EventBus bus;
  std::map<int, TilesConfig> tiles;
  std::map<std::string, Parameter> parameters;
  // Does not own the map. While it is null, a lookup by position finds no cell.
  Ground* map = nullptr;  // the current map
};

TEST_F(TiledTest, StaticAccessorsEqualityAndEventId) {
  tiles[3000].id = 3000;
  Tiled a(Record(812, 12, 40, 3000, 7));
  // This cell shares index and position with the first but not the config id, while the third
  // shares just the config id. Equality and hash must therefore ignore the config id.
  Tiled b(Record(812, 12, 40, 5));
  Tiled c(Record(813, 13, 40, 3000));
  EXPECT_EQ(a.ServerSrtingPos(), "[12,40]");
  EXPECT_EQ(a.id, 812);
  EXPECT_EQ(a.pos, (std::array<int32_t, 2>{12, 40}));
  EXPECT_EQ(a.i32Region, 1004);
  EXPECT_EQ(a.TilesConfig(), &tiles[3000]);
  EXPECT_EQ(b.TilesConfig(), nullptr);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_EQ(std::hash<Tiled>()(a), std::hash<Tiled>()(b));
  EXPECT_EQ(EventTiledID(c), 813);
}

TEST_F(TiledTest, EffectiveAccessorsPreferTheBuilding) {
  // Config id and template follow the building when it is set, while handler, gid and name depend
  // on the building having an owner. The last case mixes both: row 101001 from the building,
  // handler 8 from the controller.
  const struct {
    const char* name;
    int buildingId, buildingTid, owner;
    int64_t buildingGid;
    int controller;
    int64_t controllerGid;
    int configId, tid, handler;
    int64_t gid;
    const char* handlerName;
  } cases[] = {
      {"plain cell", 0, 0, 0, 0, 0, 0, 3000, 1, 0, 0, "ctl"},
      {"controller only", 0, 0, 0, 0, 8, 44, 3000, 1, 8, 44, "ctl"},
      {"building wins", 101001, 101, 9, 55, 8, 44, 101001, 101, 9, 55, "bld"},
      {"building without owner", 101001, 101, 0, 0, 8, 44, 101001, 101, 8, 44, "ctl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tiled t(Record(0, 0, 0, 3000, 1));
    t.building.id = c.buildingId;
    t.building.tid = c.buildingTid;
    t.building.owner = c.owner;
    t.building.gid = c.buildingGid;
    // The building is named in every case, so "ctl" in the table shows that the name is taken
    // together with the owner and not merely when it is non-empty.
    t.building.name = "bld";
    t.contorller = {c.controller, c.controllerGid, "ctl"};
    EXPECT_EQ(t.i32Configid(), c.configId);
    EXPECT_EQ(t.Tid(), c.tid);
    EXPECT_EQ(t.Handler(), c.handler);
    EXPECT_EQ(t.Gid(), c.gid);
    EXPECT_EQ(t.HandlerName(), c.handlerName);
  }
}

TEST_F(TiledTest, IsCenterFollowsTheBuildingCentre) {
  Tiled t(Record(0, 4, 6, 0));
  // A building without a centre leaves the cell as its own centre.
  EXPECT_TRUE(t.IsCenter());
  t.building.center = {4, 6};
  EXPECT_TRUE(t.IsCenter());
  t.building.center = {5, 6};
  EXPECT_FALSE(t.IsCenter());
}

TEST_F(TiledTest, StateSetters) {
  tiles[104001].id = 104001;
  Tiled t(Record(0, 1, 1, 3000));
  t.SetTiledStatus(TiledOwner{7, 70, "seven"});
  EXPECT_EQ(t.contorller.OwnerId, 7);
  EXPECT_EQ(t.contorller.OwnerName, "seven");
  t.SetTiledStatus(202, 203);
  EXPECT_EQ(t.Color(), 202);
  EXPECT_EQ(t.AreaColor(), 203);

  Building b;
  b.id = 104001;
  b.owner = 0;
  // The building has no owner but the controller set above is 7, so the status is Control. Once
  // the building has an owner, it becomes Occupied.
  t.RefreshBuilding(b);
  EXPECT_EQ(t.Status, TiledStatus::Control);
  EXPECT_EQ(t.TilesConfig(), &tiles[104001]);  // reloaded for the building's id
  b.owner = 3;
  t.RefreshBuilding(b);
  EXPECT_EQ(t.Status, TiledStatus::Occupied);

  t.SetTiledNone();
  EXPECT_EQ(t.contorller.OwnerId, 0);
  EXPECT_EQ(t.contorller.Gid, 0);
  EXPECT_EQ(t.contorller.OwnerName, "");
  EXPECT_EQ(t.Status, TiledStatus::None);
  EXPECT_EQ(t.Color(), 200);
  // Clearing resets the cell's colour to 200 but leaves the area colour as it was.
  EXPECT_EQ(t.AreaColor(), 203);
  b.owner = 0;
  // The same ownerless building now gives None instead of Control, because the controller has been
  // cleared.
  t.RefreshBuilding(b);
  EXPECT_EQ(t.Status, TiledStatus::None);
}

TEST_F(TiledTest, TutorialCellHidesItsOwnerUntilTheStepIsDone) {
  // The parameter holds the tutorial step as text. The player's finished steps are just [5], so
  // step 31 is still open and the rule applies.
  parameters["Tutorial_Occupy_Empty_Tiled_Id"].parameter = "31";
  Login(Json::parse(R"({"id": 21, "city_pos": [10, 8], "tutorial": [5]})"));
  // The tutorial's empty cell beside a city on an even row: [city x - 2, city y - 1].
  Tiled empty(Record(0, 8, 7, 3000));
  Building b;
  b.owner = 40;
  // The incoming owner 40 is dropped: for the hidden cell the refresh leaves owner 0 and status
  // None.
  empty.RefreshBuilding(b);
  EXPECT_FALSE(empty.IsCanShowOwnEff());
  EXPECT_EQ(empty.building.owner, 0);
  EXPECT_EQ(empty.Status, TiledStatus::None);

  Tiled other(Record(1, 9, 7, 3000));
  other.RefreshBuilding(b);
  EXPECT_TRUE(other.IsCanShowOwnEff());
  EXPECT_EQ(other.Status, TiledStatus::Occupied);

  // The handler of the hidden cell copies the controller of the cell two columns left of the city.
  std::vector<uint8_t> world;
  {
    GeneratedMap m;
    m.width = 16;
    m.depth = 16;
    m.cells.resize(256);
    world = *MapFileEncoder::Encode(m, MapFile::World);
  }
  const std::vector<uint8_t> none = {0, 0, 0, 0};
  auto g = Ground::Create(world, none, none, none);
  ASSERT_TRUE(g);
  // From here on the position hook can find cells, which Handler needs to reach the one beside the
  // city.
  map = g.get();
  g->GetTiledByPos(8, 8)->contorller.OwnerId = 21;
  EXPECT_EQ(empty.Handler(), 21);

  // Ends the hiding: the building gets owner 21, the controller is cleared and both colours become
  // 201.
  empty.RefreshTiledOwnEff();
  EXPECT_TRUE(empty.IsCanShowOwnEff());
  EXPECT_EQ(empty.building.owner, 21);
  EXPECT_EQ(empty.contorller.OwnerId, 0);
  EXPECT_EQ(empty.Color(), 201);
  EXPECT_EQ(empty.AreaColor(), 201);

  // Once the step is done the rule answers true and keeps answering it.
  Login(Json::parse(R"({"id": 21, "city_pos": [10, 8], "tutorial": [5, 31]})"));
  Tiled later(Record(2, 8, 7, 3000));
  EXPECT_TRUE(later.IsCanShowOwnEff());
  // This login no longer lists step 31, so a true answer now can come just from what the cell
  // remembered.
  Login(Json::parse(R"({"id": 21, "city_pos": [10, 8], "tutorial": [5]})"));
  EXPECT_TRUE(later.IsCanShowOwnEff());
}

TEST_F(TiledTest, DestroyWithdrawsTheTroopHead) {
  std::vector<int> heard;
  char owner = 0;
  // The address of a local serves as the handler's identity, so the handler can be removed again
  // at the end.
  const pf::EventHandler handler(&owner, [&](void*, pf::BaseEventArgs& e) {
    heard.push_back(static_cast<HiTiledTroopHeadArgs&>(e).TiledID());
  });
  bus.Subscribe(HiTiledTroopHeadArgs::EventId, handler);
  // This cell shows no troop head, so destroying it must send nothing; index 5 is absent from the
  // ids heard.
  Tiled quiet(Record(5, 5, 0, 0));
  quiet.Destroy();
  Tiled shown(Record(6, 6, 0, 0));
  shown.tiledtroophead = 6;
  shown.Destroy();
  // Events are queued when fired and reach the handler here.
  bus.Drain();
  EXPECT_EQ(heard, (std::vector<int>{6}));
  EXPECT_EQ(shown.tiledtroophead, 0);
  // The handler refers to locals of this test while the bus belongs to the fixture and outlives
  // them, so it has to be removed first.
  bus.Unsubscribe(HiTiledTroopHeadArgs::EventId, handler);
}

TEST(BuildingTest, FieldsByNameAndWrongTypesKeepDefaults) {
  const auto b = Building::FromJson(Json::parse(R"({
    "center": [3, 4], "tid": 101, "id": 101002, "indexid": 5, "hp": 90, "max_hp": 100, "owner": 12,
    "gid": 9000000000, "deploy_troop_count": 2, "pos_list": [[3, 5], [4, 5]], "defend_list": [77, 78],
    "deploy_troop_list": [{"guid": 1}], "done_time": 0, "protected_time": 1700000000123, "time": 5,
    "defencer_recover_time": 6, "data": {"name": "Keep", "city_lv": 2}, "name": "Owner", "extra": true})"));
  EXPECT_EQ(b.center, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(b.tid, 101);
  EXPECT_EQ(b.id, 101002);
  EXPECT_EQ(b.owner, 12);
  // This value does not fit in 32 bits, so it checks that gid is read as a 64-bit number.
  EXPECT_EQ(b.gid, 9000000000);
  EXPECT_EQ(b.pos_list, (std::vector<std::array<int32_t, 2>>{{3, 5}, {4, 5}}));
  EXPECT_EQ(b.defend_list, (std::vector<int64_t>{77, 78}));
  EXPECT_EQ(b.deploy_troop_list.size(), 1u);
  EXPECT_EQ(b.protected_time, 1700000000123);
  EXPECT_EQ(b.data["city_lv"], 2);
  // The top-level name is used, not the "Keep" nested inside data.
  EXPECT_EQ(b.name, "Owner");

  // Each entry spoils one field and keeps a good hp. 5000000000 is an integer but exceeds the
  // 32-bit maximum of 2147483647, and a list with one bad element is rejected as a whole.
  const struct {
    const char* json;
    const char* field;
  } wrong[] = {
      {R"({"owner": "12", "hp": 5})", "owner"},
      {R"({"owner": 5000000000, "hp": 5})", "owner"},
      {R"({"owner": 1.5, "hp": 5})", "owner"},
      {R"({"pos_list": [[1]], "hp": 5})", "pos_list"},
      {R"({"pos_list": {"a": 1}, "hp": 5})", "pos_list"},
      {R"({"center": [1, "2"], "hp": 5})", "center"},
      {R"({"name": 7, "hp": 5})", "name"},
  };
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> warnings;
    // The vector's address identifies the listener, which must be removed before the vector goes
    // out of scope at the end of the pass.
    pf::Log::AddListener(&warnings, [&](const std::string& text, const std::string&, pf::LogLevel level) {
      if (level == pf::LogLevel::Warning) warnings.push_back(text);
    });
    Building d = Building::FromJson(Json::parse(c.json));
    pf::Log::RemoveListener(&warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.field), std::string::npos);
    EXPECT_EQ(d.hp, 5);  // the other fields still read
    EXPECT_EQ(d.owner, 0);
    EXPECT_TRUE(d.pos_list.empty());
    EXPECT_TRUE(d.center.empty());
    EXPECT_EQ(d.name, "");
  }

  Building merged = b;
  // Applying JSON overwrites just the fields it names: hp drops from 90 to 1, while owner and
  // pos_list keep their values.
  merged.ApplyJson(Json::parse(R"({"hp": 1})"));
  EXPECT_EQ(merged.hp, 1);
  EXPECT_EQ(merged.owner, 12);
  EXPECT_EQ(merged.pos_list.size(), 2u);
}

}  // namespace
}  // namespace hm::test
