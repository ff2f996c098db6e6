/*
 * Drives troops through their march, battle, tie, alert, capture and siege states and checks pace,
 * position, lines, triggers and what is written back. The fixture supplies a server clock, a
 * logged-in player and the line textures. Standing shows a troop and loads its models, Update
 * hands it new server data, and Enter does the same and then changes state at once, so a state
 * reads the new record as it enters. After that Step or StepUntil runs the state, which moves the
 * node and may write the cell reached to the troop record and the player's own copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/time/TimeComponent.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Transform.h"
#include "platform/engine/Texture2D.h"
#include "platform/lines/Line3D.h"
#include "platform/lines/LineManager.h"
#include "platform/tween/Tween.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/troops/MarchLine.h"
#include "worldmap/troops/TroopAlertState.h"
#include "worldmap/troops/TroopBattkeTieState.h"
#include "worldmap/troops/TroopBattleState.h"
#include "worldmap/troops/TroopCaptureState.h"
#include "worldmap/troops/TroopEscapeState.h"
#include "worldmap/troops/TroopHeroLogic.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopSiegeState.h"
#include "worldmap/troops/TroopWalkState.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;
using Pos = hm::Ground::Pos;

// Server time at the start of each test (whole seconds).
constexpr int64_t kServerStart = 1'800'000'000'000;

// The null check serves Hero(), which gives null while the hero model is not loaded. Trigger
// resets are left out of the list.
std::vector<std::string> Triggers(pf::Animator* a) {
  std::vector<std::string> out;
  if (a == nullptr) return out;
  for (const std::string& line : a->history()) {
    if (line.rfind("SetTrigger ", 0) == 0) out.push_back(line.substr(11));
  }
  return out;
}

int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// The troop world with the server clock, the local player (id 5, group 77, owning troops 700 to
// 799) and the line textures of the sample content.
class TroopStateTest : public ::testing::Test {
 protected:
  TroopStateTest() {
    time = w.Add<TimeComponent>();
    GameEntry::InitBuiltinComponents();
    GameEntry::InitCustomComponents();
    time->SetServerMillisecondsTime(kServerStart);
    pf::ContentStore store;
    store.AddRoot("content");
    // The order matters: the tests expect texture 0 on the line to the target and texture 1 on the
    // whole route of a selected troop. A constructor cannot use gtest's ASSERT macros, hence
    // EXPECT.
    EXPECT_TRUE(pf::LineManager::Instance().LoadTextures(
        {"Assets/GameMain/Textures/Lines/RouteTarget.ptex", "Assets/GameMain/Textures/Lines/RouteFull.ptex"}, store));
    Json troops = Json::object();
    // The player's copies start at cell {0, 0}, so a write to one of them by a march shows up as a
    // changed cur_pos.
    for (int g = 700; g < 800; ++g) troops[std::to_string(g)] = {{"guid", g}, {"aid", 5}, {"status", 2}, {"cur_pos", {0, 0}}};
    PlayerServices::Hooks hooks;
    hooks.Bus = &bus;
    // The services get the bus before the login, which uses them; draining afterwards keeps the
    // login's events out of the test body.
    PlayerServices::Set(std::move(hooks));
    MainPlayer::OnLogin(Json{{"id", 5}, {"gid", 77}, {"troops", troops}});
    bus.Drain();
  }
  ~TroopStateTest() override {
    // The hooks point at the fixture's own bus, which is destroyed right after this body, so they
    // have to be dropped here.
    PlayerServices::Set({});
    pf::LineManager::Instance().Clear();
  }

  int64_t Now() const { return time->GetServerMilliseconds(); }
  Tiled* Cell(Pos p) { return w.map->GetTiledByPos(p); }
  Pos At(int dx, int dy = 0) const { return {w.centre[0] + dx, w.centre[1] + dy}; }

  // A troop record marching from `from` along its row for `cells` cells; end_time endIn ms after
  // now when given.
  Json March(int64_t guid, int status, Pos from, int cells, std::optional<int64_t> endIn) {
    Json j = TroopWorld::TroopJson(guid, status, from);
    // The path holds just its two corners, and the cells between are worked out from it. The start
    // cell does not count as a cell ahead: 4 cells from At(0) end at At(4).
    j["route"] = {{"distance", cells},
                  {"from_pos", {from[0], from[1]}},
                  {"path", {{from[0], from[1]}, {from[0] + cells, from[1]}}},
                  {"start_time", Now()},
                  {"target_pos", {from[0] + cells, from[1]}}};
    // Without endIn there is no status_data at all. A negative value gives an end time that has
    // already passed.
    if (endIn) j["status_data"] = {{"end_time", Now() + *endIn}};
    return j;
  }

  // A troop standing (status 2) on the cell, shown, with its models loaded.
  TroopLogic* Standing(int64_t guid, Pos at) {
    // Returns a pointer, so gtest's ASSERT macros cannot be used here. Loading the models first
    // means Hero() has an animator to offer in the tests.
    TroopLogic* t = w.Show(TroopWorld::TroopJson(guid, 2, at));
    EXPECT_NE(t, nullptr);
    w.SettleModels(t);
    return t;
  }

  // The server's update of the troop, and its state entered directly.
  void Update(TroopLogic* t, const Json& troop) {
    // The map takes the new data first and the troop then reads it. The running state notices on
    // the next Step, not here.
    w.map->AddOrUpdateTroop(troop.at("guid").get<int64_t>(), troop);
    t->RefreshTroopStatus();
  }
  void Enter(TroopLogic* t, const Json& troop) {
    // The data has to be in place before the state changes, because entering reads the route and
    // end time from the record.
    Update(t, troop);
    t->ChangeState(troop.at("status").get<int>());
  }

  template <class S>
  static S* State(TroopLogic* t) {
    // Gives null when another state is running or the troop has no machine, so it serves both as a
    // check and as a loop condition.
    return t != nullptr && t->troopFsm != nullptr ? dynamic_cast<S*>(t->troopFsm->CurrentState()) : nullptr;
  }
  pf::Animator* Hero(TroopLogic* t) {
    auto* hero = w.entity->GetEntity<TroopHeroLogic>(t->HeroEntity());
    return hero != nullptr ? hero->Animator() : nullptr;
  }
  static pf::Vec3 NodeAt(TroopLogic* t) { return t->transform()->localPosition(); }
  static void ExpectOnCell(pf::Vec3 p, const Tiled* cell, const char* what) {
    // Height is not compared. A failing ASSERT here ends just this helper, and the calling test
    // goes on.
    ASSERT_NE(cell, nullptr);
    EXPECT_NEAR(p.x, cell->position.x, 1e-3f) << what;
    EXPECT_NEAR(p.z, cell->position.z, 1e-3f) << what;
  }
  static std::vector<int32_t> CurPosOf(const TroopLogic* t) {
    return t->TroopInfo()->TroopInfo().cur_pos.value_or(std::vector<int32_t>{});
  }
  std::vector<int32_t> PlayerCurPos(int64_t guid) {
    // The player's own copy of the troop, kept apart from the record that CurPosOf reads; it is
    // empty for a troop the player does not have.
    const Troop* troop = MainPlayer::Instance()->GetTroop(guid);
    return troop != nullptr ? troop->cur_pos.value_or(std::vector<int32_t>{}) : std::vector<int32_t>{};
  }
  static std::vector<int32_t> V(Pos p) { return {p[0], p[1]}; }

  TroopWorld w;
  TimeComponent* time = nullptr;
  pf::EventBus bus;
};

// --- pace and start position ---------------------------------------------------------------

TEST_F(TroopStateTest, WalkSpreadsTheTimeLeftOverTheCellsAheadAndStartsAtTheRecordPosition) {
  TroopLogic* t = Standing(700, At(0));
  Enter(t, March(700, 3, At(0), 4, 40000));
  auto* walk = State<TroopWalkState>(t);
  ASSERT_NE(walk, nullptr);
  // 40 s left over 4 cells ahead make 10 s a cell.
  EXPECT_FLOAT_EQ(walk->Speed(), 10.0f);
  ASSERT_TRUE(walk->Fulltileds());
  EXPECT_EQ(walk->Fulltileds()->size(), 4u);
  ExpectOnCell(t->TroopInfo()->Position(), Cell(At(0)), "record");
  ExpectOnCell(NodeAt(t), Cell(At(0)), "node");
  w.Step();
  const float cellApart = pf::Vec3::Distance(Cell(At(0))->position, Cell(At(1))->position);
  // The pace is the time for one MapGridSize, so a leg lasts longer or shorter as the two cells
  // lie further apart or closer.
  EXPECT_NEAR(walk->Movetime(), 10.0f * cellApart / GameDef::MapGridSize, 1e-3f);
  EXPECT_EQ(walk->NextTiledIdx(), 1);
}

TEST_F(TroopStateTest, WithoutAnEndTimeThePaceIsTheStatusInterval) {
  struct Case {
    int status;
    float speed;
    const char* trigger;
  } cases[] = {{3, 10, "walk"}, {1, 5, "run"}, {5, 5, "run"}, {13, 10, "walk"}};
  int64_t guid = 710;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The troops stand two rows apart, so no march crosses another: guid 712 stands 4 rows from
    // the centre.
    TroopLogic* t = Standing(guid, At(0, 2 * static_cast<int>(guid - 710)));
    // Clears the triggers from standing idle, so that the list holds what the march itself sets.
    Hero(t)->ClearHistory();
    Enter(t, March(guid, c.status, At(0, 2 * static_cast<int>(guid - 710)), 3, std::nullopt));
    auto* walk = State<TroopWalkState>(t);
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->Speed(), c.speed);
    EXPECT_EQ(Triggers(Hero(t)), std::vector<std::string>{c.trigger});
    ++guid;
  }
}

TEST_F(TroopStateTest, EndTimeIsReadAsNumberOrText) {
  struct Case {
    const char* name;
    Json endTime;  // null: the key is absent
    float speed;
  } cases[] = {
      {"number", Json(kServerStart + 30000), 10},
      {"text", Json(std::to_string(kServerStart + 15000)), 5},
      {"text that does not read", Json("soon"), 10},
      {"absent", Json(), 10},
  };
  int64_t guid = 715;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pos at = At(0, 2 * static_cast<int>(guid - 715));
    TroopLogic* t = Standing(guid, at);
    // Standing has stepped frames and moved the clock on, while the end times in the table count
    // from kServerStart, so the clock is set back first.
    time->SetServerMillisecondsTime(kServerStart);
    Json j = March(guid, 3, at, 3, std::nullopt);
    // An empty status_data object tests the missing key, apart from the case where status_data
    // itself is missing.
    j["status_data"] = Json::object();
    if (!c.endTime.is_null()) j["status_data"]["end_time"] = c.endTime;
    Enter(t, j);
    auto* walk = State<TroopWalkState>(t);
    ASSERT_NE(walk, nullptr);
    EXPECT_NEAR(walk->Speed(), c.speed, 1e-3f);
    ++guid;
  }
}

// A walk would divide the time left by the cells ahead, here 2.5 s by 3. An escape divides the
// time from start to end by the route's distance, whatever the number of cells left.
TEST_F(TroopStateTest, EscapeIsPacedByTheWholeMarchAndStartsInsideTheCurrentCell) {
  TroopLogic* t = Standing(720, At(0));
  Json j = March(720, 9, At(0), 3, std::nullopt);
  // distance 10 over 50 s; 2.5 s left: half of a 5 s cell still to run.
  j["route"]["distance"] = 10;
  j["route"]["start_time"] = Now() - 47500;
  j["status_data"] = {{"end_time", Now() + 2500}};
  Enter(t, j);
  auto* escape = State<TroopEscapeState>(t);
  ASSERT_NE(escape, nullptr);
  EXPECT_FLOAT_EQ(escape->Speed(), 5.0f);
  // With half a cell still to run, the record has to start midway between the current cell and the
  // next.
  const pf::Vec3 half = (Cell(At(0))->position + Cell(At(1))->position) * 0.5f;
  EXPECT_NEAR(t->TroopInfo()->Position().x, half.x, 1e-3f);
  EXPECT_NEAR(t->TroopInfo()->Position().z, half.z, 1e-3f);
  EXPECT_EQ(Triggers(Hero(t)).back(), "walkfail");
}

TEST_F(TroopStateTest, EscapeOfDistanceZeroTakesTheIntervalAndWalks) {
  TroopLogic* t = Standing(721, At(0));
  Json j = March(721, 9, At(0), 2, 50000);
  // The pace would be 50 s divided by 0, so the state has to take the interval for its status
  // instead.
  j["route"]["distance"] = 0;
  LogRecorder log;
  Enter(t, j);
  auto* escape = State<TroopEscapeState>(t);
  ASSERT_NE(escape, nullptr);
  EXPECT_FLOAT_EQ(escape->Speed(), GameDef::Interval[9]);
  w.Step();
  // An infinite or undefined pace would show up here as a leg that never ends.
  EXPECT_TRUE(std::isfinite(escape->Movetime()));
  EXPECT_GT(escape->Movetime(), 0.0f);
  EXPECT_EQ(escape->NextTiledIdx(), 1);
  EXPECT_EQ(log.Count(pf::LogLevel::Error), 0);
}

TEST_F(TroopStateTest, StartShareOfTheCurrentCell) {
  struct Case {
    // r is the time left, speed the seconds per cell, zero the remainder still taken for none, and
    // share the part of the current cell still to walk. For 2.5 s at 5 s a cell the remainder is
    // 2.5, which gives 0.5; a share of 1 starts the troop on the cell itself.
    float r, speed, zero, share;
  } cases[] = {
      {40, 10, 0.001f, 1},     // whole cells left
      {2.5f, 5, 0, 0.5f},      // half a cell left
      {10.0005f, 10, 0.001f, 1}, // a remainder below 1 ms counts as none in the walk
      {-3, -1, 0.001f, 1},     // a pace that is not positive
      {-2.5f, 5, 0, 0},        // the time ran out: not behind the first cell
      {3, 0, 0.001f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    EXPECT_NEAR(TroopMarchState::StartShare(c.r, c.speed, c.zero), c.share, 1e-4f);
  }
}

// --- legs --------------------------------------------------------------------------------------

TEST_F(TroopStateTest, LegsRunOnRealTimeAndReachEachCellBeforeTheNextStarts) {
  TroopLogic* t = Standing(730, At(0));
  Json j = March(730, 9, At(0), 3, std::nullopt);
  // 1 s per cell, half a cell left: the first leg is 2.5 units long.
  j["route"]["distance"] = 10;
  j["route"]["start_time"] = Now() - 7500;
  j["status_data"] = {{"end_time", Now() + 2500}};
  Enter(t, j);
  auto* escape = State<TroopEscapeState>(t);
  ASSERT_NE(escape, nullptr);
  // Game time runs at half speed. A leg bound to it would take twice as long and miss its cell
  // when the next leg begins in real time.
  w.clock().SetTimeScale(0.5f);
  const std::vector<Tiled*> cells = {Cell(At(1)), Cell(At(2)), Cell(At(3))};
  std::vector<float> legs;
  int idx = 0;
  // Holds the node's place at the end of the previous frame, because a new leg may move the node
  // in the very frame it starts.
  pf::Vec3 before = NodeAt(t);
  // The march needs about 2.5 s; the frame limit keeps a troop that never arrives from looping for
  // ever.
  for (int frame = 0; frame < 400 && State<TroopEscapeState>(t) != nullptr; ++frame) {
    w.Step();
    // The march can end inside this step, after which there is no new leg to read.
    if (State<TroopEscapeState>(t) == nullptr) break;
    if (escape->NextTiledIdx() != idx) {
      // When the index moves on from 1 to 2, the node must already have been on cells[0], the
      // target of the finished leg. The first leg has none before it.
      if (idx > 0) ExpectOnCell(before, cells[static_cast<size_t>(idx - 1)], "on the cell before the next leg");
      idx = escape->NextTiledIdx();
      legs.push_back(escape->Movetime());
      ASSERT_NE(escape->Tweener(), nullptr);
      EXPECT_TRUE(escape->Tweener()->isIndependentUpdate());
    }
    before = NodeAt(t);
  }
  ASSERT_EQ(legs.size(), 3u);
  const float cellApart = pf::Vec3::Distance(cells[0]->position, cells[1]->position);
  // The legs last about 0.5 s, 1 s and 1 s, scaled by the real distance between cells: the first
  // has just half a cell to cover.
  EXPECT_NEAR(legs[0], 0.5f * cellApart / GameDef::MapGridSize, 1e-3f);
  EXPECT_NEAR(legs[1], cellApart / GameDef::MapGridSize, 1e-3f);
  EXPECT_NEAR(legs[2], cellApart / GameDef::MapGridSize, 1e-3f);
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
  ExpectOnCell(NodeAt(t), cells[2], "at the end");
  EXPECT_FALSE(t->CanMove());
}

// With the time left at -10 s a leg takes no time, but a frame still starts just one, so the troop
// passes through the cells in turn and does not jump to the end.
TEST_F(TroopStateTest, AnEndTimeAlreadyPassedWalksOneCellPerFrame) {
  TroopLogic* t = Standing(740, At(0));
  Enter(t, March(740, 3, At(0), 3, -10000));
  ASSERT_NE(State<TroopWalkState>(t), nullptr);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    w.Step();
    ASSERT_NE(State<TroopWalkState>(t), nullptr);
    ExpectOnCell(NodeAt(t), Cell(At(i)), "node");
    ExpectOnCell(t->TroopInfo()->Position(), Cell(At(i)), "record follows the node");
    EXPECT_EQ(CurPosOf(t), V(At(i)));
  }
  // The third cell was reached in the step before; this one finds no next cell and ends the walk.
  w.Step();
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
  EXPECT_FALSE(t->CanMove());
}

TEST_F(TroopStateTest, AStatusWithoutMovementStopsTheWalkAtOnce) {
  TroopLogic* t = Standing(741, At(0));
  Enter(t, March(741, 3, At(0), 3, 30000));
  auto* walk = State<TroopWalkState>(t);
  ASSERT_NE(walk, nullptr);
  // At 10 s a cell these few frames cover a small part of the first leg, so the troop is stopped
  // well short of At(1).
  w.Frames(10);
  // A copy of the handle: the state lets go of its own when it is left, and the line is examined
  // after that.
  const MarchLine::Line line = walk->Line();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isAutoDrawing());
  // The reference turns null when the tween is killed, so it can be tested afterwards where a raw
  // pointer could not.
  const pf::Ref<pf::Tween> tween(walk->Tweener());
  ASSERT_NE(tween.Get(), nullptr);
  Json occupy = TroopWorld::TroopJson(741, 10, At(0));
  occupy["status_data"] = {{"end_time", Now() + 60000}};
  Update(t, occupy);
  Hero(t)->ClearHistory();
  // The stop takes two frames: this one goes to idle, and the capture of status 10 begins with the
  // next.
  w.Step();
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
  EXPECT_EQ(tween.Get(), nullptr) << "the move tween is killed";
  const pf::Vec3 stopped = NodeAt(t);
  EXPECT_FALSE(line->isAutoDrawing());
  EXPECT_FALSE(line->active());
  const auto& pool = MarchLine::Instance().linePool;
  // Exactly one entry means the line was given back, and not given back twice.
  EXPECT_EQ(std::count(pool.begin(), pool.end(), line), 1);
  EXPECT_FALSE(walk->Line());
  EXPECT_GT(pf::Vec3::Distance(stopped, Cell(At(1))->position), 1.0f) << "stopped where it was, not moved on";
  EXPECT_EQ(Count(Triggers(Hero(t)), "occupying"), 0);
  Hero(t)->ClearHistory();
  w.Step();
  EXPECT_TRUE(TroopWorld::In<TroopCaptureState>(t));
  EXPECT_EQ(Triggers(Hero(t)).front(), "occupying");
}

TEST_F(TroopStateTest, AReturningTroopRestartsItsWalkOnEveryNewCellList) {
  // A status 5 walk starts over when it gets a new cell list, even one with the same cells. A
  // status 3 walk goes on with the cells it has.
  TroopLogic* t = Standing(742, At(0));
  Enter(t, March(742, 5, At(0), 4, -1000));
  auto* walk = State<TroopWalkState>(t);
  ASSERT_NE(walk, nullptr);
  w.Frames(2);
  ASSERT_EQ(walk->NextTiledIdx(), 2);
  // Another route from the troop's cell: re-entered and its first leg started in the same frame.
  Json other = March(742, 5, At(2), 0, -1000);
  other["route"]["path"] = {{At(2)[0], At(2)[1]}, {At(2)[0], At(2)[1] + 2}};
  Update(t, other);
  w.Step();
  // The same state object is entered again, so the pointer taken at the start stays valid.
  ASSERT_EQ(State<TroopWalkState>(t), walk);
  ASSERT_TRUE(walk->Fulltileds());
  EXPECT_EQ(walk->Fulltileds()->front().Get(), w.map->GetRouteNextTileds(At(2), other["route"]["path"])->front());
  // Index 1 shows two things at once: the count began anew, and the first leg of the new route
  // started without losing a frame.
  EXPECT_EQ(walk->NextTiledIdx(), 1);
  EXPECT_EQ(CurPosOf(t), V(walk->Fulltileds()->front()->ServerPos()));
  // The same cells again in a new list: re-entered too.
  w.Step();
  ASSERT_EQ(walk->NextTiledIdx(), 2);
  // Sends the same data once more: a new list is what matters, not whether its cells differ.
  Update(t, other);
  w.Step();
  EXPECT_EQ(walk->NextTiledIdx(), 1);
  // A walking troop of another status keeps its cells.
  TroopLogic* u = Standing(743, At(0, 4));
  Enter(u, March(743, 3, At(0, 4), 4, -1000));
  auto* walk3 = State<TroopWalkState>(u);
  ASSERT_NE(walk3, nullptr);
  w.Step();
  Update(u, March(743, 3, At(1, 4), 3, -1000));
  w.Step();
  // The index goes on from 1 to 2; a restart would have put it back to 1.
  EXPECT_EQ(walk3->NextTiledIdx(), 2);
}

TEST_F(TroopStateTest, CurPosFollowsTheLegsWhenTheCellListIsShorterThanTheWalk) {
  TroopLogic* t = Standing(750, At(0));
  Json j = March(750, 3, At(0), 3, -1000);
  Update(t, j);
  // The record's list from an older position: one cell, where the walk has three.
  t->TroopInfo()->UpdataRute(t->TroopInfo()->Position(), TroopData::Route(std::vector<pf::Ref<Tiled>>{Cell(At(3))}));
  t->ChangeState(3);
  auto* walk = State<TroopWalkState>(t);
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->Fulltileds()->size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    w.Step();
    EXPECT_EQ(CurPosOf(t), V(At(i)));
    // Guid 750 is one of the player's troops, so the player's copy has to follow along with the
    // record.
    EXPECT_EQ(PlayerCurPos(750), V(At(i))) << "the player model's troop";
  }
}

TEST_F(TroopStateTest, OtherTroopsDoNotWriteThePlayerModel) {
  TroopLogic* t = Standing(90, At(0));
  Json j = March(90, 3, At(0), 2, -1000);
  // Another owner, and a guid outside 700 to 799: the troop's own record is still written, but no
  // entry may appear in the player model.
  j["aid"] = 6;
  Enter(t, j);
  w.Step();
  EXPECT_EQ(CurPosOf(t), V(At(1)));
  EXPECT_EQ(MainPlayer::Instance()->GetTroop(90), nullptr);
  EXPECT_EQ(PlayerCurPos(700), std::vector<int32_t>({0, 0}));
}

// --- lines ---------------------------------------------------------------------------------------

TEST_F(TroopStateTest, TheLineAimsAtTheLastCellOrItsBuildingsCentre) {
  // The colour follows the owner: green for player 5, blue for another player of group 77, red for
  // the rest. A retreat ignores the building's centre, and a centre outside the map falls back to
  // the last cell.
  struct Case {
    const char* name;
    int status;
    std::optional<Pos> centre;  // the building centre of the last cell
    int aid;
    int64_t gid;
    Pos expected;
    pf::Color colour;
  } cases[] = {
      {"retreat", 13, At(5, 1), 5, 0, At(3), GameDef::MapGreenColor},
      {"walk to a building", 3, At(5, 1), 6, 77, At(5, 1), GameDef::MapBlueColor},
      {"centre outside the map", 3, Pos{5000, 1}, 6, 0, At(3), GameDef::MapRedColor},
      {"one-cell building", 3, std::nullopt, 5, 0, At(3), GameDef::MapGreenColor},
  };
  int64_t guid = 760;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share this cell, so its centre is written anew each time; an empty list stands for
    // a building of one cell.
    Cell(At(3))->building.center = c.centre ? std::vector<int32_t>{(*c.centre)[0], (*c.centre)[1]} : std::vector<int32_t>{};
    TroopLogic* t = Standing(guid, At(0));
    Json j = March(guid, c.status, At(0), 3, 30000);
    j["aid"] = c.aid;
    j["gid"] = c.gid;
    Enter(t, j);
    auto* walk = State<TroopWalkState>(t);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Targetcenter(), Cell(c.expected));
    EXPECT_EQ(walk->LineColour(), c.colour);
    const pf::Vec3 from = NodeAt(t);
    w.Step();
    const MarchLine::Line& line = walk->Line();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->texture, pf::LineManager::Instance().m_textures[0]);
    ASSERT_FALSE(line->points3.empty());
    // The points run from the target to the troop, so front is the target end.
    ExpectOnCell(line->points3.front(), Cell(c.expected), "the line starts at the target");
    // Drawn before the frame's tweens step: from where the troop stood at the frame's start.
    EXPECT_NEAR(line->points3.back().x, from.x, 1e-3f) << "and ends at the troop";
    EXPECT_NEAR(line->points3.back().z, from.z, 1e-3f);
    // The next troop starts from the same cell, so this one is taken away with its line first.
    w.entity->HideEntity(t->Id());
    w.Step();
    ++guid;
  }
}

TEST_F(TroopStateTest, TheSelectedTroopShowsItsWholeRouteDimmedUpToItsLeg) {
  // The route starts two cells behind the troop.
  TroopLogic* t = Standing(770, At(2));
  // 5 route cells from At(0) with the troop on At(2) leave 3 ahead; 3 s over 3 cells is 1 s a
  // cell.
  Json j = March(770, 3, At(0), 5, 3000);
  j["cur_pos"] = {At(2)[0], At(2)[1]};
  Enter(t, j);
  auto* walk = State<TroopWalkState>(t);
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->Fulltileds()->size(), 3u);
  // The event is handled at once, so the line has to be redrawn before any frame.
  w.FireNow(SelectMapTroop::Create(770));
  EXPECT_TRUE(walk->IsSelectMe());
  const MarchLine::Line line = walk->Line();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->texture, pf::LineManager::Instance().m_textures[1]);
  ASSERT_FALSE(line->points3.empty());
  ExpectOnCell(line->points3.front(), Cell(At(0)), "from the route's start");
  ExpectOnCell(line->points3.back(), Cell(At(5)), "to its end");
  const std::vector<pf::Vec3> whole = line->points3;
  // Two legs (1 s per cell): the second leg starts from the route's fourth cell.
  ASSERT_TRUE(w.StepUntil([&] { return walk->NextTiledIdx() == 2; }));
  // The second leg leaves At(3), which has index 3 counted from the route's start at At(0), not
  // from the troop's first cell.
  EXPECT_EQ(line->m_midle, 3 * 8) << "dimmed through the cell the leg starts from";
  EXPECT_EQ(line->points3, whole) << "not redrawn while selected";
  w.FireNow(SelectMapTroop::Create(-1));
  EXPECT_FALSE(walk->IsSelectMe());
  // The same line is drawn again with other points and texture; no second one is taken from the
  // pool.
  EXPECT_EQ(walk->Line(), line);
  EXPECT_EQ(line->texture, pf::LineManager::Instance().m_textures[0]);
  EXPECT_EQ(line->m_midle, 0);
  ExpectOnCell(line->points3.front(), Cell(At(5)), "the straight line to the target again");
}

// Hiding the troop leaves the state and then destroys its machine. Both ends of that path may give
// the line back, but it must reach the pool just once.
TEST_F(TroopStateTest, LeaveThenDestroyRecyclesTheLineOnce) {
  TroopLogic* t = Standing(780, At(0));
  Enter(t, March(780, 3, At(0), 3, 30000));
  auto* walk = State<TroopWalkState>(t);
  ASSERT_NE(walk, nullptr);
  w.Step();
  const MarchLine::Line line = walk->Line();
  ASSERT_TRUE(line);
  LogRecorder log;
  w.entity->HideEntity(t->Id());
  w.Step();
  MarchLine& lines = MarchLine::Instance();
  EXPECT_EQ(std::count(lines.linePool.begin(), lines.linePool.end(), line), 1);
  EXPECT_FALSE(log.Has(pf::LogLevel::Warning, "already in the pool"));
  // A line pooled twice would be handed out twice, and two troops would then draw on the same one.
  const MarchLine::Line a = lines.Spawn();
  const MarchLine::Line b = lines.Spawn();
  EXPECT_NE(a, b);
  // The pool outlives this test, so the two borrowed lines are returned to it.
  lines.Recycle(a);
  lines.Recycle(b);
}

// --- escape --------------------------------------------------------------------------------------

TEST_F(TroopStateTest, EscapeWritesCurPosButNotTheRecordPose) {
  TroopLogic* t = Standing(790, At(0));
  // Copies taken before the enter. The end lies 1 s before the start, so the pace is not positive
  // and the escape starts on the cell itself, leaving the record's position unmoved.
  const pf::Vec3 position = t->TroopInfo()->Position();
  const pf::Quat rotation = t->TroopInfo()->Rotation();
  Enter(t, March(790, 9, At(0), 3, -1000));
  ASSERT_NE(State<TroopEscapeState>(t), nullptr);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    w.Step();
    // Cell and pose part ways here: cur_pos moves on with the node, while the record's position
    // and rotation stay. The walk state updates its record's position as well.
    EXPECT_EQ(CurPosOf(t), V(At(i)));
    EXPECT_EQ(PlayerCurPos(790), V(At(i)));
    ExpectOnCell(NodeAt(t), Cell(At(i)), "the node walks");
    EXPECT_EQ(t->TroopInfo()->Position(), position);
    EXPECT_EQ(t->TroopInfo()->Rotation(), rotation);
  }
  EXPECT_TRUE(t->IsMove);
  t->ChangeState(14);
  EXPECT_FALSE(t->IsMove) << "cleared when the escape is left";
}

TEST_F(TroopStateTest, AMarchWithoutCellsEndsOnItsFirstFrameAndStays) {
  TroopLogic* t = Standing(791, At(0));
  Json j = March(791, 3, At(0), 3, 30000);
  j["route"]["path"] = {{At(0)[0], At(0)[1]}};  // ends at the troop's cell
  Enter(t, j);
  ASSERT_NE(State<TroopWalkState>(t), nullptr);
  w.Step();
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
  // The record still says status 3 with a route, so without a guard the troop would go back to
  // walking and stop again in turn.
  w.Frames(3);
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t)) << "not walked again until the next update";
  // With no map every march ends on its first frame.
  Enter(t, March(791, 9, At(0), 3, 30000));
  ASSERT_NE(State<TroopEscapeState>(t), nullptr);
  // Takes the map away after the escape has been entered, so the missing map is met while the
  // state is running.
  GameScene::Instance()->SetGround({});
  w.Step();
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
  // Puts the map back before the fixture and its troops are torn down.
  GameScene::Instance()->SetGround(w.map);
}

// --- battle, tie, alert, capture, siege ------------------------------------------------------

TEST_F(TroopStateTest, BattleShowsForTwoSecondsAndTieReturnsInTheSameFrame) {
  TroopLogic* t = Standing(800, At(0));
  Hero(t)->ClearHistory();
  t->ChangeState(14);
  ASSERT_NE(State<TroopBattleState>(t), nullptr);
  EXPECT_EQ(Triggers(Hero(t)), std::vector<std::string>{"battle"});
  const double entered = w.clock().realtimeSinceStartup();
  ASSERT_TRUE(w.StepUntil([&] { return TroopWorld::In<TroopIdleState>(t); }));
  // The lower bound allows for rounding of the clock, the upper one for the frames in which the
  // timeout is noticed.
  EXPECT_GE(w.clock().realtimeSinceStartup() - entered, 2.0 - 1e-6);
  EXPECT_LE(w.clock().realtimeSinceStartup() - entered, 2.0 + 2 * w.dt());

  Hero(t)->ClearHistory();
  t->ChangeState(7);
  ASSERT_NE(State<TroopBattkeTieState>(t), nullptr);
  w.Step();
  const std::vector<std::string> tie = Triggers(Hero(t));
  // Either tie trigger will do here, but exactly one of them may be set.
  EXPECT_TRUE(Count(tie, "battletie1") + Count(tie, "battletie2") == 1);
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t)) << "idle in the same frame";
}

TEST_F(TroopStateTest, AlertAfterMoreThanTwentyWholeServerSeconds) {
  TroopLogic* t = Standing(810, At(0));
  Update(t, TroopWorld::TroopJson(810, 11, At(0)));
  // Set back before the state is entered, since the waiting time counts from the enter and
  // Standing has moved the clock on.
  time->SetServerMillisecondsTime(kServerStart);
  Hero(t)->ClearHistory();
  t->ChangeState(11);
  ASSERT_NE(State<TroopAlertState>(t), nullptr);
  EXPECT_EQ(Triggers(Hero(t)), std::vector<std::string>{"alertidle"});
  time->SetServerMillisecondsTime(kServerStart + 20000);
  // The step adds a few milliseconds to the 20 s, but in whole seconds the wait is still 20 and
  // not more.
  w.Step();
  EXPECT_EQ(Count(Triggers(Hero(t)), "alert"), 0);
  time->SetServerMillisecondsTime(kServerStart + 21000);
  w.Step();
  EXPECT_EQ(Count(Triggers(Hero(t)), "alert"), 1);
  time->SetServerMillisecondsTime(kServerStart + 41000);
  // 41 - 21 is 20, so nothing happens yet; at 42 s the difference is 21 and the second alert
  // comes.
  w.Step();
  EXPECT_EQ(Count(Triggers(Hero(t)), "alert"), 1) << "counted again from the last alert";
  time->SetServerMillisecondsTime(kServerStart + 42000);
  w.Step();
  EXPECT_EQ(Count(Triggers(Hero(t)), "alert"), 2);
}

TEST_F(TroopStateTest, CaptureIsOccupiedFromTheLeadBeforeItsEndAndLingersAfterTheStop) {
  // Gives whatever hero is asked for the same row, with a lead of 3 s that the state turns into
  // 3000 ms.
  HeroConfigSource::Set([](int tid) -> std::optional<HeroConfig> {
    HeroConfig row;
    row.id = tid;
    row.sceneModel = kHeroModel;
    row.OccupiedActPlayTime = 3;
    return row;
  });
  TroopLogic* t = Standing(820, At(0));
  Json j = TroopWorld::TroopJson(820, 10, At(0));
  const int64_t end = Now() + 10000;
  j["status_data"] = {{"end_time", end}};
  Hero(t)->ClearHistory();
  Enter(t, j);
  auto* capture = State<TroopCaptureState>(t);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Occupytime(), 3000);
  EXPECT_EQ(capture->CaptureEnd(), end);
  EXPECT_EQ(Triggers(Hero(t)), std::vector<std::string>{"occupying"});
  int framesOccupied = 0;
  // Stops before the step that would reach the end time, so that each step checked lies before it.
  while (Now() + static_cast<int64_t>(w.dt() * 1000) < end) {
    Hero(t)->ClearHistory();
    w.Step();
    const bool set = Count(Triggers(Hero(t)), "occupied") == 1;
    // The trigger is set again in each frame of the last 3 s, not once, and in no frame before
    // them.
    EXPECT_EQ(set, end - Now() <= 3000) << "at " << end - Now() << " ms before the end";
    framesOccupied += set ? 1 : 0;
  }
  // 3 s at 0.02 s a frame are about 150 frames; 140 leaves some room at both edges.
  EXPECT_GE(framesOccupied, 140);
  // Stopped on the cell: 2 s more, then idle.
  Update(t, TroopWorld::TroopJson(820, 2, At(0)));
  // The state sees the stop in the next step, so the 2 s are counted from one frame ahead.
  const double stopped = w.clock().realtimeSinceStartup() + w.dt();
  ASSERT_TRUE(w.StepUntil([&] { return !TroopWorld::In<TroopCaptureState>(t); }));
  EXPECT_GT(w.clock().realtimeSinceStartup() - stopped, 2.0);
  EXPECT_LE(w.clock().realtimeSinceStartup() - stopped, 2.0 + 2 * w.dt());
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
}

TEST_F(TroopStateTest, SiegeTriggerAndFireByTheBuildingsTemplate) {
  pf::AssetLoader& loader = w.services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
  // Registers something for the fire effect to load; without it the entity would not become
  // available below.
  loader.RegisterTemplate(std::string(TroopSiegeState::kFireEffect), [] { return pf::Node::Create("Fire"); });
  struct Case {
    int tid;
    const char* trigger;
    bool ahead;  // the fire stands 5 units ahead of the troop, else on the record position
    std::vector<int32_t> centre;  // of the building on the cell; empty: the cell is the centre
  } cases[] = {{102, "siege2", false, {}},
               {6, "siege2", false, {}},
               {3, "siege", true, {}},
               {3, "siege", true, {5000, 1}}};  // a centre outside the map: heading as on a centre
  int64_t guid = 830;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tid);
    const Pos at = At(0, static_cast<int>(guid - 830) * 2);
    // The building is what decides: templates 102 and 6 give siege2 with the fire on the record
    // position, template 3 gives siege with the fire ahead.
    Cell(at)->building.tid = c.tid;
    Cell(at)->building.center = c.centre;
    TroopLogic* t = Standing(guid, at);
    // Set before the update, so that the refresh moves the node off the cell centre and gives the
    // troop a direction to face.
    t->TroopInfo()->offsetPosition = {1, 0, 0};
    const pf::Vec3 node = NodeAt(t);
    Update(t, TroopWorld::TroopJson(guid, 4, at));
    Hero(t)->ClearHistory();
    t->ChangeState(4);
    auto* siege = State<TroopSiegeState>(t);
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(Triggers(Hero(t)), std::vector<std::string>{c.trigger});
    // Facing the cell centre from the offset: yaw -90.
    EXPECT_NEAR(pf::Quat::Angle(t->TroopInfo()->Rotation(), pf::Quat::Euler(0, -90, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(NodeAt(t).x, Cell(at)->position.x + 1, 1e-3f) << "the node stands at the record position plus its offset";
    // Kept for the check after leaving, when the state has set its own id back to 0.
    const int effect = siege->Effectid();
    ASSERT_LT(effect, 0);
    ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(effect); }));
    const pf::Vec3 fire = w.entity->GetEntity(effect)->node()->transform()->position();
    const pf::Vec3 want = c.ahead ? node + pf::Vec3(-5, 0, 0) : Cell(at)->position;
    EXPECT_NEAR(fire.x, want.x, 1e-3f);
    EXPECT_NEAR(fire.z, want.z, 1e-3f);
    Update(t, TroopWorld::TroopJson(guid, 2, at));
    w.Step();
    EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t));
    EXPECT_FALSE(w.entity->HasEntity(effect)) << "the fire is hidden at leave";
    EXPECT_EQ(siege->Effectid(), 0);
    ++guid;
  }
  // A troop whose cell is outside the map: nothing.
  TroopLogic* t = Standing(guid, At(0, 8));
  Update(t, TroopWorld::TroopJson(guid, 4, At(0, 8)));
  // Has to follow the update, which brings a valid cell with it and would overwrite this one.
  t->TroopInfo()->SetCurPos({5000, 1});
  Hero(t)->ClearHistory();
  t->ChangeState(4);
  auto* siege = State<TroopSiegeState>(t);
  // The state is still entered for a cell outside the map, but it sets no trigger and shows no
  // fire.
  ASSERT_NE(siege, nullptr);
  EXPECT_EQ(siege->Effectid(), 0);
  EXPECT_TRUE(Triggers(Hero(t)).empty());
}

}  // namespace
}  // namespace hm::test
