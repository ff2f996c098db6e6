// The troops on a cell: the ring of parked troops, the focus display, the head widget and the
// battle display, on the troops' test world (entity and timer services, stepped frames).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/config/MapDataConfigAsset.h"
#include "foundation/definition/GameDef.h"
#include "foundation/events/HiTiledTroopHeadArgs.h"
#include "foundation/events/ReTiledTroopHeadArgs.h"
#include "foundation/time/TimeComponent.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/troops/TroopBattleState.h"
#include "worldmap/troops/TroopStateLogic.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;
using Stops = std::map<int32_t, std::vector<float>>;

constexpr int64_t kNow = 1'800'000'000;  // server seconds
constexpr float kModels = -20;           // "team" 2
constexpr float kIcons = -45;            // "team" 1
constexpr float kEmpty = -80;            // "team" 0
constexpr int kStop = 2, kSiege = 4, kBattleTie = 7, kOccupy = 10, kDefend = 11;

// Five entries: at most four troops on a cell. Entry 3 keeps the angles of entry 2.
const Stops kFive = {{1, {0.3f, 180}},
                     {2, {0.5f, 0, 180}},
                     {3, {0.6f, 0, 90, 180}},
                     {4, {0.7f, 45, 135, 225, 315}},
                     {5, {0.8f, 0, 72, 144, 216, 288}}};

float YawOf(pf::Quat q) { return q.eulerAngles().y; }

// Each test starts from a new world with the server clock at kNow, the five stop entries, the
// camera at the models zoom and an empty list of head events. The tests reach into the cell's own
// members to check what it placed.
class TiledTroopsTest : public ::testing::Test {
 protected:
  TiledTroopsTest() {
    time = w.Add<TimeComponent>();
    GameEntry::InitBuiltinComponents();
    GameEntry::InitCustomComponents();
    time->SetServerMillisecondsTime(kNow * 1000);
    PlayerServices::Hooks hooks;
    hooks.Bus = w.events;
    PlayerServices::Set(std::move(hooks));
    SetStops(kFive);
    w.Zoom(kModels);
    // Records the three head events as words in order of arrival, so a test can compare a whole
    // sequence. The tests drain the bus before they read the list.
    for (int id : {TiledTroopHeadArgs::EventId, ReTiledTroopHeadArgs::EventId, HiTiledTroopHeadArgs::EventId}) {
      subs.emplace_back(*w.events, id, pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                          const int eid = e.Id();
                          heads.push_back(eid == TiledTroopHeadArgs::EventId     ? "show"
                                          : eid == ReTiledTroopHeadArgs::EventId ? "refresh"
                                                                                 : "hide");
                        }));
    }
  }
  // The services are set statically and would outlive the fixture, so the hooks with this world's
  // bus are replaced by empty ones.
  ~TiledTroopsTest() override { PlayerServices::Set({}); }

  // An entry maps a number of troops to a radius followed by angles in degrees: {2, {0.5f, 0,
  // 180}} puts two troops at radius 0.5, at 0 and 180. The whole asset is replaced, so no entry of
  // an earlier set survives.
  void SetStops(const Stops& stops) {
    auto asset = std::make_shared<MapDataConfigAsset>();
    asset->StopConfig = stops;
    w.cfg->MapDataConfigAsset = asset;
  }
  void NoStops() { w.cfg->MapDataConfigAsset.reset(); }

  // The player 5 of group 77 owning the troops 500 and 501.
  void LoginOwner() {
    // Both troops stand at 30, 30, the position of the cell that NewCell makes, and their guids
    // are far from the small ones the tests give to other troops.
    MainPlayer::OnLogin(Json::parse(R"({"id": 5, "gid": 77, "troops": {
      "500": {"guid": 500, "aid": 5, "gid": 77, "status": 2, "cur_pos": [30, 30]},
      "501": {"guid": 501, "aid": 5, "gid": 77, "status": 2, "cur_pos": [30, 30]}}})"));
    // Delivers what the login queued, so that the test itself starts with nothing pending.
    w.events->Drain();
    ASSERT_NE(MainPlayer::Instance(), nullptr);
  }

  std::unique_ptr<Tiled> NewCell(int tid = 1) {
    MapTileData d;
    d.i32Index = 3030;
    d.v2Pos = {30, 30};
    d.v3Position = w.map->GetWorldPosByTiledPos({30, 30});
    d.Tid = tid;
    return std::make_unique<Tiled>(d);
  }

  // A troop record stamped at real time t (0: never refreshed).
  static std::shared_ptr<TroopData> Troop(int64_t guid, int status, float t = 1, Json statusData = nullptr) {
    Json j = TroopWorld::TroopJson(guid, status, {30, 30});
    // The key is left out entirely without status data, so plain troops carry no null entry.
    if (!statusData.is_null()) j["status_data"] = statusData;
    auto record = std::make_shared<TroopData>(0, j, pf::Vec3{}, std::nullopt);
    // The stamp is set after construction so that it is the value the focus choice sees, whatever
    // the constructor left there.
    record->lastUpdateTime = t;
    return record;
  }
  // Goes through the cell's regular entry, which updates the display with each arrival. Tests that
  // need several troops on the cell before one update push into troops directly instead.
  static void Add(Tiled& cell, const std::shared_ptr<TroopData>& t) { cell.AddOrUpdateTroopData(t->Gid(), t); }

  // Reads the troops that hold a slot, which can be fewer than those on the cell: cell.troops also
  // lists the unplaced ones.
  static std::set<int64_t> Placed(const Tiled& cell) {
    std::set<int64_t> out;
    for (const auto& [guid, _] : cell.troopentities) out.insert(guid);
    return out;
  }
  static std::map<int64_t, float> Angles(const Tiled& cell) {
    std::map<int64_t, float> out;
    for (const auto& [guid, a] : cell.troopentities) out[guid] = a.angle;
    return out;
  }
  // An entity still loading counts as shown, so a test can check right after an arrival without
  // stepping frames. Id 0 stands for no entity.
  bool Shown(int id) const { return id != 0 && (w.entity->HasEntity(id) || w.entity->IsLoadingEntity(id)); }
  // Steps frames until the real-time clock has moved on by s seconds, the clock against which the
  // battle hold is measured. The frame limit makes a stuck clock fail instead of hang.
  void RealSeconds(float s) {
    const float until = TroopData::RealtimeSinceStartup() + s;
    ASSERT_TRUE(w.StepUntil([&] { return TroopData::RealtimeSinceStartup() >= until; }, pf::StepLimit::Frames(2000)));
  }

  // Declared before the subscriptions and so destroyed after them: they end while the world with
  // their bus still exists.
  TroopWorld w;
  TimeComponent* time = nullptr;
  std::vector<pf::EventSubscription> subs;
  std::vector<std::string> heads;
};

// Six troops compete for four slots. The player's 500 and 501 arrive first but stay at the end of
// the list, behind 1 to 4, so the last four are 3, 4, 500 and 501, and entry 4 gives them radius
// 0.7.
TEST_F(TiledTroopsTest, RingPlacesTheLastTroopsWithThePlayersOwnLast) {
  LoginOwner();
  auto cell = NewCell();
  Add(*cell, Troop(500, kStop));
  Add(*cell, Troop(501, kStop));
  for (int64_t g = 1; g <= 4; ++g) Add(*cell, Troop(g, kStop));
  EXPECT_EQ(Placed(*cell), (std::set<int64_t>{3, 4, 500, 501}));
  EXPECT_EQ(cell->troops.back()->Gid(), 501);
  EXPECT_EQ(cell->troops[cell->troops.size() - 2]->Gid(), 500);
  for (const auto& [guid, a] : cell->troopentities) {
    EXPECT_FLOAT_EQ(a.radius, 0.7f) << guid;
    EXPECT_TRUE(Shown(a.entityid)) << guid;
  }
  std::set<float> angles;
  for (const auto& [_, a] : Angles(*cell)) angles.insert(a);
  EXPECT_EQ(angles, (std::set<float>{45, 135, 225, 315}));
  EXPECT_EQ(cell->troops[0]->Id(), 0) << "a troop out of the ring has no entity";
}

// Two new cells get the same six arrivals and must agree on every guid and angle. A slot choice
// that hung on addresses or on leftovers of an earlier cell could differ between the runs.
TEST_F(TiledTroopsTest, SameArrivalsGiveTheSameSlots) {
  LoginOwner();
  auto run = [&] {
    auto cell = NewCell();
    for (int64_t g : {7, 501, 3, 500, 9, 1}) Add(*cell, Troop(g, kStop));
    return Angles(*cell);
  };
  const auto first = run();
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(run(), first);
}

TEST_F(TiledTroopsTest, SiegingTroopsStandApartFromTheRing) {
  auto one = NewCell();
  Add(*one, Troop(1, kStop));
  Add(*one, Troop(2, kSiege));
  ASSERT_EQ(Placed(*one), (std::set<int64_t>{2})) << "focus display of the one sieging troop";
  EXPECT_FLOAT_EQ(one->troopentities[2].radius, 0.5f);
  const std::shared_ptr<TroopData> siege = one->GetTroopData(2);
  EXPECT_NEAR(siege->offsetPosition.magnitude(), 0.5f, 1e-4f) << "a sieging root stands off the centre";

  auto two = NewCell();
  Add(*two, Troop(1, kStop));
  Add(*two, Troop(2, kSiege));
  Add(*two, Troop(3, kSiege));
  EXPECT_EQ(Placed(*two), (std::set<int64_t>{2, 3}));
  for (const auto& [guid, a] : two->troopentities) EXPECT_FLOAT_EQ(a.radius, -0.5f) << guid;
  // Slot 0 at negative radius: behind the centre.
  const auto t = two->GetTroopData(two->troopentities.begin()->second.angle == 0 ? two->troopentities.begin()->first
                                                                                 : std::next(two->troopentities.begin())->first);
  EXPECT_NEAR(t->offsetPosition.z, -0.5f, 1e-4f);
}

// The troop already has an entity, turned to 77 degrees, when it reaches the cell. Its slot
// records the angle 180 of entry 1, but neither the entity nor the record may turn to it.
TEST_F(TiledTroopsTest, OnePlacedTroopKeepsItsEntitysFacing) {
  auto cell = NewCell();
  std::shared_ptr<TroopData> t = Troop(1, kStop);
  t->SetPosition(cell->position);
  t->SetRotation(pf::Quat::Euler(0, 77, 0));
  t->ResetEntityId();
  TroopLogic* logic = w.Show(t);
  ASSERT_NE(logic, nullptr);
  // Read from the live entity before the arrival, so the later comparison covers only what the
  // placing did.
  const float facing = YawOf(logic->transform()->rotation());
  Add(*cell, t);
  ASSERT_EQ(Placed(*cell), (std::set<int64_t>{1}));
  EXPECT_EQ(cell->troopentities[1].entityid, logic->Id()) << "the shown entity is kept";
  EXPECT_FLOAT_EQ(cell->troopentities[1].angle, 180);
  EXPECT_NEAR(YawOf(logic->transform()->rotation()), facing, 1e-3f);
  EXPECT_NEAR(YawOf(t->Rotation()), facing, 1e-3f);
}

TEST_F(TiledTroopsTest, NewcomerTakesTheFirstFreeSlot) {
  auto cell = NewCell();
  Add(*cell, Troop(1, kStop));
  Add(*cell, Troop(2, kStop));
  const auto before = Angles(*cell);
  ASSERT_EQ(before, (std::map<int64_t, float>{{1, 180}, {2, 0}})) << "the lone troop's slot stays a slot";
  const int e1 = cell->troopentities[1].entityid;
  Add(*cell, Troop(3, kStop));
  EXPECT_EQ(Angles(*cell), (std::map<int64_t, float>{{1, 180}, {2, 0}, {3, 90}}));
  EXPECT_EQ(cell->troopentities[1].entityid, e1) << "a placed troop is not shown again";
  EXPECT_FLOAT_EQ(cell->troopentities[1].radius, 0.6f);
}

// A focus troop is placed alone, so a single guid in placed means that it was chosen, and two mean
// that the ring was used. The Occupy case gives the loser time 5 against 1 to show that BattleTie
// wins by status, not by time.
TEST_F(TiledTroopsTest, FocusTroopFollowsStatusAndRefreshTime) {
  struct Entry {
    int64_t guid;
    int status;
    float time;
  };
  struct Case {
    const char* name;
    std::vector<Entry> troops;
    std::set<int64_t> placed;
  } cases[] = {
      {"a later BattleTie replaces a chosen Defend", {{1, kDefend, 1}, {2, kBattleTie, 2}}, {2}},
      {"a later Defend never replaces a chosen BattleTie", {{1, kBattleTie, 1}, {2, kDefend, 2}}, {1}},
      {"a later Occupy never replaces a chosen BattleTie", {{1, kBattleTie, 1}, {2, kOccupy, 5}}, {1}},
      {"equal times: the earlier troop", {{1, kOccupy, 2}, {2, kOccupy, 2}}, {1}},
      {"time 0 is never focus: the ring", {{1, kOccupy, 0}, {2, kStop, 3}}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = NewCell();
    // Pushed directly so that the choice is made once over the complete list, with no display left
    // from earlier arrivals.
    for (const Entry& e : c.troops) cell->troops.push_back(Troop(e.guid, e.status, e.time));
    cell->updateTroopEntity(0);
    EXPECT_EQ(Placed(*cell), c.placed);
  }
}

TEST_F(TiledTroopsTest, HeroModelOfAPassedEndHidesAtOnce) {
  auto cell = NewCell();
  // The end time is a string of milliseconds, here ten seconds before the server clock. The model
  // is still created and counts as shown, then must go within a few frames.
  Add(*cell, Troop(1, kOccupy, 1, {{"hero_id", "1"}, {"end_time", std::to_string((kNow - 10) * 1000)}}));
  ASSERT_EQ(cell->stateLogic.size(), 1u);
  const int hero = cell->stateLogic[0];
  EXPECT_TRUE(Shown(hero));
  EXPECT_TRUE(w.StepUntil([&] { return !Shown(hero); }, pf::StepLimit::Frames(20)));

  auto bad = NewCell();
  Add(*bad, Troop(2, kOccupy, 1, {{"hero_id", "one"}}));
  EXPECT_TRUE(bad->stateLogic.empty()) << "a hero id that is not an integer counts as absent";
}

class BattleTest : public TiledTroopsTest {
 protected:
  // Two shown troop entities of the guids 1 and 2 on the cell.
  void TwoSides(Tiled& cell) {
    // Waits for the loaded logic objects rather than for ids, because the battle tests read state
    // and rotation from them.
    for (int64_t g : {1, 2}) {
      auto t = Troop(g, kStop);
      Add(cell, t);
    }
    ASSERT_TRUE(w.StepUntil([&] {
      return w.entity->GetEntity<TroopLogic>(cell.troopentities[1].entityid) != nullptr &&
             w.entity->GetEntity<TroopLogic>(cell.troopentities[2].entityid) != nullptr;
    }));
  }
  // The guids default to the pair that TwoSides places. The hero ids serve a side that has no
  // troop entity and is shown as a hero model. The tests use result 1 for a win and 3 for a draw.
  static BattleResult Result(int result, int64_t g1 = 1, int64_t g2 = 2) {
    BattleResult r;
    r.troop_guid1 = g1;
    r.troop_guid2 = g2;
    r.result = result;
    r.hero_tid_1 = 1;
    r.hero_tid_2 = 2;
    return r;
  }
};

TEST_F(BattleTest, WinShowsBothSidesAndHoldsTwoSecondsOfRealTime) {
  auto cell = NewCell();
  TwoSides(*cell);
  const int e1 = cell->troopentities[1].entityid, e2 = cell->troopentities[2].entityid;
  cell->OnBattleResult(Result(1), e1, e2, 30);
  EXPECT_TRUE(cell->inbattleShow);
  for (int e : {e1, e2}) {
    TroopLogic* logic = w.entity->GetEntity<TroopLogic>(e);
    ASSERT_NE(logic, nullptr);
    EXPECT_TRUE(TroopWorld::In<TroopBattleState>(logic)) << "battle state entered at once";
    EXPECT_NEAR(logic->TroopInfo()->offsetPosition.magnitude(), GameDef::TiledOffset, 1e-4f);
  }
  // The two sides are turned 180 degrees apart: the angle 30 passed in is the yaw of side 2, and
  // side 1 gets 30 + 180 = 210.
  EXPECT_NEAR(YawOf(w.entity->GetEntity<TroopLogic>(e1)->TroopInfo()->Rotation()), 210, 1e-3f);
  EXPECT_NEAR(YawOf(w.entity->GetEntity<TroopLogic>(e2)->TroopInfo()->Rotation()), 30, 1e-3f);

  Add(*cell, Troop(3, kStop));
  EXPECT_EQ(Placed(*cell), (std::set<int64_t>{1, 2})) << "held: a newcomer is not placed";
  // Measured just after the battle began, so the wait comes out slightly under two seconds at most
  // by the time spent above; the tolerance covers that and the frame length.
  const float start = TroopData::RealtimeSinceStartup();
  ASSERT_TRUE(w.StepUntil([&] { return !cell->inbattleShow; }, pf::StepLimit::Frames(2000)));
  EXPECT_NEAR(TroopData::RealtimeSinceStartup() - start, 2.0f, 0.1f);
  EXPECT_EQ(Placed(*cell), (std::set<int64_t>{1, 2, 3})) << "the ring comes back";
}

TEST_F(BattleTest, DrawAndFarZoomShowNoBattle) {
  auto cell = NewCell();
  TwoSides(*cell);
  // Set by hand, as no battle is running, to prove that the draw itself clears the flag. It must
  // also leave the slots alone and start no timer.
  cell->inbattleShow = true;
  const auto angles = Angles(*cell);
  cell->OnBattleResult(Result(3), 0, 0, 0);
  EXPECT_FALSE(cell->inbattleShow) << "a draw releases the hold";
  EXPECT_EQ(Angles(*cell), angles);
  EXPECT_EQ(cell->battletimer, nullptr);

  // At the icon zoom even a win is not displayed: no hold, no guid kept in the current result and
  // no hero models.
  w.Zoom(kIcons);
  cell->OnBattleResult(Result(1), 0, 0, 0);
  EXPECT_FALSE(cell->inbattleShow);
  EXPECT_EQ(cell->_curresult.troop_guid1, 0);
  EXPECT_TRUE(cell->stateLogic.empty());
}

TEST_F(BattleTest, HeroSideOnThePlayersBuildingFacesMinusThirty) {
  LoginOwner();
  auto cell = NewCell();
  Building b;
  b.owner = 5;
  cell->RefreshBuilding(b);
  // Guids 900 and 901 have no troop on the cell and both entity ids are 0, so each side becomes a
  // hero model. The angle 100 is not used, because the building belongs to the logged-in player 5.
  cell->OnBattleResult(Result(1, 900, 901), 0, 0, 100);
  ASSERT_EQ(cell->stateLogic.size(), 2u) << "both sides are hero models";
  ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(cell->stateLogic[0]); }));
  auto* side1 = w.entity->GetEntity<TroopStateLogic>(cell->stateLogic[0]);
  auto* side2 = w.entity->GetEntity<TroopStateLogic>(cell->stateLogic[1]);
  ASSERT_NE(side1, nullptr);
  ASSERT_NE(side2, nullptr);
  const pf::Vec3 o1 = side1->transform()->localPosition() - cell->position;
  // At -30 degrees and distance 1.5, side 1 stands at x = -0.75 and z = about 1.3, and side 2 at
  // the negated offsets.
  EXPECT_NEAR(o1.x, 1.5f * std::sin(-30 * 3.14159265f / 180), 1e-3f);
  EXPECT_NEAR(o1.z, 1.5f * std::cos(-30 * 3.14159265f / 180), 1e-3f);
  const pf::Vec3 o2 = side2->transform()->localPosition() - cell->position;
  EXPECT_NEAR(o2.x, -o1.x, 1e-3f) << "side 2 opposite side 1";
  EXPECT_NEAR(o2.z, -o1.z, 1e-3f);
}

// Troop 4 comes and goes at 0.5 s, inside the two-second hold, and at 10 s, well past it. In the
// second case the ring must show 1, 2 and 3 right after the removal, without another frame.
TEST_F(BattleTest, ALeavingTroopHoldsOnlyDuringTheBattle) {
  struct Case {
    const char* name;
    float after;
    bool held;
  } cases[] = {{"during the 2 s", 0.5f, true}, {"10 s after", 10.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = NewCell();
    TwoSides(*cell);
    Add(*cell, Troop(3, kStop));
    cell->OnBattleResult(Result(1), 0, 0, 0);
    RealSeconds(c.after);
    Add(*cell, Troop(4, kStop));
    cell->RemoveTroop(4);
    EXPECT_EQ(cell->inbattleShow, c.held);
    if (!c.held) EXPECT_EQ(Placed(*cell), (std::set<int64_t>{1, 2, 3})) << "the display updates at once";
  }
}

TEST_F(BattleTest, DroppedCellLeavesTheTimerNothingToTouch) {
  auto cell = NewCell();
  TwoSides(*cell);
  cell->OnBattleResult(Result(1), 0, 0, 0);
  // The extra reference keeps the timer readable once the cell that owned it is gone.
  std::shared_ptr<Timer> timer = cell->battletimer;
  ASSERT_NE(timer, nullptr);
  cell.reset();
  RealSeconds(3);
  EXPECT_TRUE(timer->IsCompleted()) << "the completion ran against a gone cell";
}

TEST_F(BattleTest, DestroyCancelsTheBattleTimer) {
  auto cell = NewCell();
  TwoSides(*cell);
  cell->OnBattleResult(Result(1), 0, 0, 0);
  std::shared_ptr<Timer> timer = cell->battletimer;
  cell->Destroy();
  EXPECT_TRUE(timer->IsCancelled());
  RealSeconds(3);
  // The cell object still exists after Destroy, so its flag can be read. It stays true because a
  // cancelled timer never runs the completion that would clear it.
  EXPECT_TRUE(cell->inbattleShow);
}

TEST_F(TiledTroopsTest, HeadWidgetFollowsTheTroopsAndTheZoom) {
  auto cell = NewCell();
  Add(*cell, Troop(1, kStop));
  Add(*cell, Troop(2, kStop));
  w.events->Drain();
  EXPECT_EQ(heads, (std::vector<std::string>{"show", "refresh"}));
  EXPECT_EQ(cell->tiledtroophead, cell->id);

  heads.clear();
  w.Zoom(kEmpty);
  ASSERT_TRUE(Tiled::isInEmptyType());
  // The test calls the camera handler itself after changing the zoom. Hiding must also reset the
  // head id to 0, or the return to models could not show the widget as new.
  cell->OnCameraDis(true, false, false, false);
  w.events->Drain();
  EXPECT_EQ(heads, (std::vector<std::string>{"hide"}));
  EXPECT_EQ(cell->tiledtroophead, 0);

  // Back at models with a troop that came while nothing was placed.
  cell->troops.push_back(Troop(3, kStop));
  heads.clear();
  w.Zoom(kModels);
  cell->OnCameraDis(false, false, true, true);
  w.events->Drain();
  EXPECT_EQ(Placed(*cell), (std::set<int64_t>{1, 2, 3}));
  EXPECT_EQ(heads, (std::vector<std::string>{"show"}));
}

TEST_F(TiledTroopsTest, RemovingTheLastEntityAlwaysWithdrawsTheWidget) {
  auto cell = NewCell();
  // A made-up entry with an entity id that nothing was shown under; it is the only one, so
  // removing it empties the ring.
  cell->troopentities[1] = Tiled::TroopAngle{-5, 0, 0};
  cell->RemoveEntity(1);
  w.events->Drain();
  EXPECT_EQ(heads, (std::vector<std::string>{"hide"})) << "fired with no widget shown";
}

TEST_F(TiledTroopsTest, WithoutEnoughStopEntriesNothingIsPlaced) {
  struct Case {
    const char* name;
    std::optional<Stops> stops;
    bool siege;  // one sieging troop besides
  } cases[] = {{"no configuration", std::nullopt, true},
               {"one entry", Stops{{1, {0.3f, 180}}}, true},
               {"no entry for the count", Stops{{4, {0.3f, 180}}, {5, {0.5f, 0}}, {6, {0.5f, 0}}}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stops) {
      SetStops(*c.stops);
    } else {
      NoStops();
    }
    auto cell = NewCell();
    Add(*cell, Troop(1, kStop));
    Add(*cell, Troop(2, kStop));
    if (c.siege) Add(*cell, Troop(3, kSiege));
    EXPECT_TRUE(cell->troopentities.empty());
    // Coming back to the models zoom places troops again, so this path has to cope with the
    // lacking entries as well.
    cell->OnCameraDis(false, false, true, true);
    EXPECT_TRUE(cell->troopentities.empty());
  }
}

}  // namespace
}  // namespace hm::test
