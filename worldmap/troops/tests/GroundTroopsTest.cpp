/*
 * The tests push troop entries as JSON into the map of a TroopWorld and check the records, route
 * cells, parking cells, icon ids and entities that result. The display limit tests go further and
 * read LimitModel, the flag that marks a troop as hidden by a limit. They depend on an order of
 * calls: build the world with its parameter rows, log the local player in, run LoadDisplayLimit,
 * then add troops. The limits sit in GameScene::Instance() and the counts build up as troops
 * arrive, so the same troop can get a different answer when it is added earlier or later.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/records/Route.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// Limits exceeded at once: one troop shown already breaks the display limit, every escaping
// one the escape limit; a cell shows two troops per 10 s window.
const char* kTightLimits = R"({"rows": [
  {"key": "Team_DisplayOrder_Open", "value": 0},
  {"key": "Team_DisplayOrder_Fail", "value": 0},
  {"key": "Team_DisplayOrder_Time", "value": [10, 2]}]})";

// The local player: id 5, group 77, owning troop 500.
void LoginPlayer(pf::EventBus& bus) {
  // The bus is lent to the player services for the login alone. OnLogin runs while the hooks point
  // at it, the bus is drained, and empty hooks then replace the pointer so that none to this
  // test's bus stays behind.
  PlayerServices::Hooks hooks;
  hooks.Bus = &bus;
  PlayerServices::Set(std::move(hooks));
  MainPlayer::OnLogin(Json::parse(R"({"id": 5, "gid": 77,
    "troops": {"500": {"guid": 500, "aid": 5, "gid": 77, "status": 2, "cur_pos": [3, 4]}}})"));
  bus.Drain();
  PlayerServices::Set({});
}

// Puts the troop in group 77, the group of the local player, because troops of other groups are
// not thinned and would make the limit tests meaningless. Status 2 counts as an ordinary troop,
// status 9 as an escaping one.
Json GroupTroop(int64_t guid, hm::Ground::Pos pos, int status = 2) {
  Json j = TroopWorld::TroopJson(guid, status, pos);
  j["gid"] = 77;
  return j;
}

TEST(GroundTroopsTest, BadEntriesAreLoggedAndSkipped) {
  struct Case {
    const char* name;
    Json troop;
  } cases[] = {
      {"no cur_pos", Json::parse(R"({"guid": 1, "status": 2})")},
      {"outside the map", Json::parse(R"({"guid": 1, "status": 2, "cur_pos": [5000, 1]})")},
      {"cur_pos as text", Json::parse(R"({"guid": 1, "status": 2, "cur_pos": "[1,2]"})")},
      {"one coordinate", Json::parse(R"({"guid": 1, "status": 2, "cur_pos": [1]})")},
      {"a status that does not map", Json::parse(R"({"guid": 1, "status": "x", "cur_pos": [1, 2]})")},
      {"not an object", Json::parse(R"([1, 2])")},
  };
  TroopWorld w;
  w.map->AddOrUpdateTroop(2, TroopWorld::TroopJson(2, 3, {1, 2}));
  // Holding the shared pointer lets the loop tell a record that was left alone from one replaced
  // by an equal copy.
  const std::shared_ptr<TroopData> kept = w.map->GetTroopData(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogRecorder log;
    // The same bad entry goes in under an unknown id and under a known one. Id 1 must not gain a
    // record, and id 2 must keep its own record with status 3.
    w.map->AddOrUpdateTroop(1, c.troop);
    w.map->AddOrUpdateTroop(2, c.troop);
    EXPECT_EQ(w.map->GetAllTroopsId(), std::vector<int64_t>{2});
    EXPECT_EQ(w.map->GetTroopData(2), kept);
    EXPECT_EQ(kept->Status(), 3) << "the known record is not touched";
    EXPECT_TRUE(log.Has(pf::LogLevel::Warning, "skipped"));
  }
}

TEST(GroundTroopsTest, RouteCellsComeFromTheRoutePath) {
  TroopWorld w;
  struct Case {
    const char* name;
    // Absent and null are separate cases: with none the key is left out, with Json() it is present
    // and holds null. Both mean a troop without a route and give no warning.
    std::optional<Json> route;  // none: no key
    std::optional<size_t> cells;
    bool warned;
  } cases[] = {
      {"no route", std::nullopt, std::nullopt, false},
      {"null route", Json(), std::nullopt, false},
      {"route text", Json("a route"), std::nullopt, true},
      {"path not a list", Json::parse(R"({"path": {"x": 1}})"), std::nullopt, true},
      {"distance as text", Json::parse(R"({"distance": "3", "path": [[10, 10], [13, 10]]})"), std::nullopt, true},
      {"three cells ahead", Json::parse(R"({"distance": 3, "path": [[10, 10], [13, 10]]})"), 3u, false},
  };
  int64_t guid = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new id for each case, 101 to 106, so that no case can see the route of the one before.
    Json j = TroopWorld::TroopJson(++guid, 3, {10, 10});
    if (c.route) j["route"] = *c.route;
    LogRecorder log;
    w.map->AddOrUpdateTroop(guid, j);
    std::shared_ptr<TroopData> record = w.map->GetTroopData(guid);
    ASSERT_NE(record, nullptr);
    // A malformed route costs the troop its route but not its record: the entry is still accepted
    // and placed on its cell.
    EXPECT_EQ(record->route().has_value(), c.cells.has_value());
    if (c.cells) {
      // From [10, 10] to [13, 10] the distance is 3, so the route holds three cells and ends on
      // [13, 10]. The cell the troop stands on is not among them.
      ASSERT_EQ(record->route()->size(), *c.cells);
      EXPECT_EQ(record->route()->back().Get(), w.map->GetTiledByPos(13, 10));
    }
    EXPECT_EQ(log.Has(pf::LogLevel::Warning, "route of another shape"), c.warned);
    EXPECT_EQ(record->Position(), w.map->GetTiledByPos(10, 10)->position);
  }
}

TEST(GroundTroopsTest, KnownTroopIsRefreshedInPlace) {
  TroopWorld w;
  w.map->AddOrUpdateTroop(7, TroopWorld::TroopJson(7, 2, {4, 4}));
  std::shared_ptr<TroopData> record = w.map->GetTroopData(7);
  record->ResetEntityId();
  w.map->AddOrUpdateTroop(7, TroopWorld::TroopJson(7, 5, {6, 4}));
  // Comparing shared pointers compares identity. The second entry must write into the existing
  // record, so that whoever already holds it sees status 5 and the new position.
  EXPECT_EQ(w.map->GetTroopData(7), record);
  EXPECT_EQ(record->Status(), 5);
  EXPECT_EQ(record->Position(), w.map->GetTiledByPos(6, 4)->position);
  EXPECT_EQ(w.map->GetTroopEntityId(7), record->Id());
  // An id without a record gives entity id 0.
  EXPECT_EQ(w.map->GetTroopEntityId(8), 0);
  EXPECT_EQ(w.map->GetMoveTroopsEntityId(), std::vector<std::shared_ptr<TroopData>>{record});
  w.map->RemoveInMoveTroop(7);
  // The second removal finds no record and has to pass without effect.
  w.map->RemoveInMoveTroop(7);
  EXPECT_EQ(w.map->GetTroopData(7), nullptr);
}

TEST(GroundTroopsTest, ParkingCellsAndIcons) {
  TroopWorld w;
  Tiled* a = w.map->GetTiledByPos(1, 1);
  Tiled* b = w.map->GetTiledByPos(2, 2);
  w.map->AddOnStopTroop(1, a);
  // Adding does not overwrite: to move troop 1 from a to b, its entry would have to be removed
  // first.
  w.map->AddOnStopTroop(1, b);
  EXPECT_EQ(w.map->GetOnStopTroop(1), a) << "an existing entry stays";
  w.map->AddOnStopTroop(2, b);
  EXPECT_EQ(w.map->GetAllStopTiled(), (std::vector<Tiled*>{a, b}));
  w.map->RemoveOnStopTroop(1);
  EXPECT_EQ(w.map->GetOnStopTroop(1), nullptr);
  // Entity ids may be negative, so -40 is stored like any other id. Zero is the one value that
  // means delete.
  w.map->AddOrDelIconEntity(3, -40);
  EXPECT_EQ(w.map->GetIconEntityId(3), -40);
  w.map->AddOrDelIconEntity(3, 0);
  EXPECT_EQ(w.map->GetIconEntityId(3), 0);
  // The getter gives 0 for a missing entry as well, so the container itself is checked to show
  // that the entry was erased and not stored as 0.
  EXPECT_TRUE(w.map->allIconEntity.empty());
}

TEST(GroundTroopsTest, CellWindowShowsTwoTroopsPerTenSeconds) {
  TroopWorld w(kTightLimits);
  LoginPlayer(*w.events);
  GameScene::Instance()->LoadDisplayLimit();
  ASSERT_EQ(GameScene::Instance()->DisplayLimit, 0);
  const hm::Ground::Pos cell = w.centre;
  // Troop 1 stands one cell to the side, so it uses none of the two places that the window of the
  // tested cell offers.
  w.map->AddOrUpdateTroop(1, GroupTroop(1, {cell[0] + 1, cell[1]}));  // fills the display limit
  std::vector<bool> limited;
  for (int64_t guid : {2, 3, 4}) {
    w.map->AddOrUpdateTroop(guid, GroupTroop(guid, cell));
    limited.push_back(w.map->GetTroopData(guid)->LimitModel);
  }
  // With the display limit of 0 already passed, the cell window decides: troops 2 and 3 take its
  // two places and troop 4 is hidden.
  EXPECT_EQ(limited, (std::vector<bool>{false, false, true}));
  // One frame of 10.5 s outlasts the 10 s window, so the count of the cell starts again: 5 and 6
  // are shown, 7 is the third and hidden.
  w.Frames(1, 10.5f);
  w.map->AddOrUpdateTroop(5, GroupTroop(5, cell));
  EXPECT_FALSE(w.map->GetTroopData(5)->LimitModel) << "a new window";
  w.map->AddOrUpdateTroop(6, GroupTroop(6, cell));
  w.map->AddOrUpdateTroop(7, GroupTroop(7, cell));
  EXPECT_FALSE(w.map->GetTroopData(6)->LimitModel);
  EXPECT_TRUE(w.map->GetTroopData(7)->LimitModel);
}

TEST(GroundTroopsTest, FarTroopsPassOneInThree) {
  // There is no Team_DisplayOrder_Time row, so the cell window keeps its default of {0, 0} and the
  // distance rule can be seen by itself.
  TroopWorld w(R"({"rows": [{"key": "Team_DisplayOrder_Open", "value": 0}, {"key": "Team_DisplayOrder_Fail", "value": 0}]})");
  LoginPlayer(*w.events);
  GameScene::Instance()->LoadDisplayLimit();
  const hm::Ground::Pos far{59, 59};
  // Guards the premise of the test: the cell must lie beyond the server view less 2, or the troops
  // on it would not be thinned as far ones.
  ASSERT_GT(GameScene::Instance()->PosDistance2Center(far[0], far[1]), GameScene::Instance()->GetServerView() - 2);
  // One shown troop is enough to pass a display limit of 0; the thinning of far troops starts from
  // there.
  w.map->AddOrUpdateTroop(1, GroupTroop(1, w.centre));
  std::vector<bool> limited;
  for (int64_t guid = 10; guid < 17; ++guid) {
    w.map->AddOrUpdateTroop(guid, GroupTroop(guid, far));
    limited.push_back(w.map->GetTroopData(guid)->LimitModel);
  }
  // The first of every three far troops is shown: 10, 13 and 16 pass, while 11, 12, 14 and 15 are
  // hidden. The running count stands at 7 afterwards, one for each troop asked about.
  EXPECT_EQ(limited, (std::vector<bool>{false, true, true, false, true, true, false}));
  EXPECT_EQ(w.map->limitlooptime, 7);
  // Troops of other groups are not thinned; escaping ones count against the escape limit.
  Json other = TroopWorld::TroopJson(20, 2, far);
  other["gid"] = 3;
  w.map->AddOrUpdateTroop(20, other);
  EXPECT_FALSE(w.map->GetTroopData(20)->LimitModel);
  // Placed at the centre, so distance plays no part: status 9 meets the escape limit of 0 and the
  // first such troop is already hidden.
  w.map->AddOrUpdateTroop(21, GroupTroop(21, w.centre, 9));
  EXPECT_TRUE(w.map->GetTroopData(21)->LimitModel) << "no escaping troop may show";
}

TEST(GroundTroopsTest, OwnTroopsAndUnreadLimitsHideNothing) {
  {
    // The inner block ends this world before the next one is built, since both work through
    // GameScene::Instance().
    TroopWorld w(kTightLimits);
    LoginPlayer(*w.events);
    GameScene::Instance()->LoadDisplayLimit();
    w.map->AddOrUpdateTroop(1, GroupTroop(1, w.centre));
    for (int i = 0; i < 4; ++i) {
      // Troop 500 belongs to the local player. Four passes with status 9 would break the escape
      // limit of 0, and go beyond two per window, if own troops were counted like others.
      w.map->AddOrUpdateTroop(500, GroupTroop(500, w.centre, 9));
      EXPECT_FALSE(w.map->GetTroopData(500)->LimitModel);
    }
  }
  // The same tight rows, but LoadDisplayLimit is not called, so they must have no effect. The
  // fifth troop has status 9 to cover the escape limit too.
  TroopWorld w(kTightLimits);
  LoginPlayer(*w.events);
  for (int64_t guid = 1; guid <= 5; ++guid) {
    w.map->AddOrUpdateTroop(guid, GroupTroop(guid, w.centre, guid == 5 ? 9 : 2));
    EXPECT_FALSE(w.map->GetTroopData(guid)->LimitModel) << guid;
  }
  EXPECT_FALSE(w.map->LimitDisplay());
}

TEST(GroundTroopsTest, DisplayParametersKeepTheirDefaultsWhenBad) {
  struct Case {
    const char* name;
    const char* rows;
    // The limits expected after loading. INT32_MAX is what remains when a row is missing or
    // unusable, which in practice limits nothing.
    int open, fail;
    std::array<float, 2> time;
    int warnings;
  } cases[] = {
      {"all good", kTightLimits, 0, 0, {10, 2}, 0},
      {"none", R"({"rows": []})", INT32_MAX, INT32_MAX, {0, 0}, 3},
      {"other shapes", R"({"rows": [{"key": "Team_DisplayOrder_Open", "value": "many"},
         {"key": "Team_DisplayOrder_Fail", "value": [1]}, {"key": "Team_DisplayOrder_Time", "value": [10]}]})",
       INT32_MAX, INT32_MAX, {0, 0}, 3},
      {"window count as a fraction", R"({"rows": [{"key": "Team_DisplayOrder_Open", "value": 50},
         {"key": "Team_DisplayOrder_Fail", "value": 5}, {"key": "Team_DisplayOrder_Time", "value": [2.5, 1.5]}]})",
       50, 5, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TroopWorld w(c.rows);
    // The recorder starts after the world is built, so the count below covers the warnings of
    // LoadDisplayLimit alone.
    LogRecorder log;
    GameScene::Instance()->LoadDisplayLimit();
    EXPECT_EQ(GameScene::Instance()->DisplayLimit, c.open);
    EXPECT_EQ(GameScene::Instance()->DisplayEscapeLimit, c.fail);
    EXPECT_EQ(GameScene::Instance()->DisplayTime, c.time);
    // One warning per missing or unusable row. In the last case the count 1.5 is not whole, so the
    // pair falls back to {0, 0} as a unit, while 50 and 5 from the other rows are kept.
    EXPECT_EQ(log.Count(pf::LogLevel::Warning), c.warnings);
  }
}

// The counts of the display limit kept through a push decide as the counts taken for every
// troop: new, refreshed (a status leaving and entering escape) and removed troops.
TEST(GroundTroopsTest, APushDecidesTheLimitsAsTroopByTroop) {
  struct Step {
    int64_t guid;
    int status;  // -1: the troop leaves
  };
  const Step steps[] = {{1, 2},  {2, 2},  {3, 2},  {4, 2},  {5, 2},   {10, 9}, {11, 9}, {12, 9},
                        {10, 2}, {12, 9}, {13, 9}, {14, 9}, {2, 9},   {11, -1}, {13, -1}, {15, 9}};
  auto run = [&steps](bool inPush) {
    // A window count of 100 is far above the number of steps, so the cell window hides nothing
    // here and the escape limit of 2 decides.
    TroopWorld w(R"({"rows": [{"key": "Team_DisplayOrder_Open", "value": 3}, {"key": "Team_DisplayOrder_Fail", "value": 2},
      {"key": "Team_DisplayOrder_Time", "value": [10, 100]}]})");
    LoginPlayer(*w.events);
    GameScene::Instance()->LoadDisplayLimit();
    // Declared after the world, so the push ends before the map it refers to. When set, it stays
    // open across all steps.
    std::optional<hm::Ground::TroopPush> push;
    if (inPush) push.emplace(*w.map);
    std::vector<std::pair<int64_t, bool>> limited;
    for (const Step& step : steps) {
      if (step.status < 0) {
        // A removal records no decision, which is why 16 steps give 14 results.
        w.map->RemoveInMoveTroop(step.guid);
        continue;
      }
      w.map->AddOrUpdateTroop(step.guid, GroupTroop(step.guid, w.centre, step.status));
      limited.emplace_back(step.guid, w.map->GetTroopData(step.guid)->LimitModel);
    }
    return limited;
  };
  const std::vector<std::pair<int64_t, bool>> alone = run(false);
  // Comparing the two runs is not enough, as both could be wrong in the same way; the list below
  // fixes the answers themselves.
  EXPECT_EQ(run(true), alone);
  const std::vector<std::pair<int64_t, bool>> expected = {
      {1, false},  {2, false},  {3, false}, {4, false},  {5, false},
      {10, false}, {11, false}, {12, true},  // the third escaping troop meets the escape limit
      {10, false}, {12, true},              // 10 no longer escapes; 12 stays hidden
      {13, false}, {14, true},  {2, true},  // 2 escapes now, with 11 and 13
      {15, false}};                         // 11 and 13 gone, 2 hidden: none escaping is shown
  EXPECT_EQ(alone, expected);
}

TEST(GroundTroopsTest, ClearAndDestroyHideTheShownTroops) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "Destroy" : "ClearAllTroopEntity");
    TroopWorld w;
    TroopLogic* shown = w.Show(TroopWorld::TroopJson(1, 2, w.centre));
    std::shared_ptr<TroopData> loading = w.Register(TroopWorld::TroopJson(2, 2, w.centre));
    // No frame runs after this call, so the entity of troop 2 is still loading when the map is
    // cleared. The assertion below makes sure of it.
    EntityExtension::ShowTroopEntity<TroopLogic>(w.entity, loading);
    w.map->AddOrUpdateTroop(3, TroopWorld::TroopJson(3, 2, w.centre));  // no entity
    ASSERT_TRUE(w.entity->IsLoadingEntity(loading->Id()));
    // The id is read now because the logic object should not be used once its entity is hidden.
    const int shownId = shown->Id();
    if (destroy) {
      w.map->Destroy();
    } else {
      w.map->ClearAllTroopEntity();
    }
    EXPECT_FALSE(w.entity->HasEntity(shownId));
    EXPECT_FALSE(w.entity->IsLoadingEntity(loading->Id()));
    EXPECT_TRUE(w.map->allTroops.empty());
    // The extra frames give a load that was not cancelled the chance to finish and show up. Only
    // troop 1 is reported as hidden: 2 was still loading and 3 had no entity.
    w.Frames(2);
    EXPECT_EQ(w.hidden, std::vector<int64_t>{1});
  }
}

}  // namespace
}  // namespace hm::test
