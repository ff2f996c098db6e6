/*
 * Drives the scene with cell and troop pushes and checks the map model behind it: cell
 * controllers, troop records, parked troops, the player's own troop and the entities shown.
 * PushWorld starts the scene for player 5 and records the guid of each troop update event, which
 * reveals both the order of handling and the entries that were dropped. A troop with a route is
 * drawn by the entity its record names; one without is parked, listed by its cell and found
 * through GetOnStopTroop. Most tests fire the event directly, while the last sends a push through
 * a server peer and a network channel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/TroopData.h"
#include "foundation/events/GameEvents.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Transform.h"
#include "platform/framework/EventSubscription.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// The player 5 of group 3 with its troop 100 standing on (20, 20).
Json Player() {
  // The player's id, 5, and group, 3, differ, so a test can tell its own cells from those of its
  // group.
  return Json::parse(R"({"id": 5, "gid": 3, "age": 30, "city_pos": [12, 14],
    "troops": {"100": {"guid": 100, "aid": 5, "gid": 3, "status": 2, "cur_pos": [20, 20],
                       "morale": {"val": 1, "max": 10}}}})");
}

// A troop entry of a dynamic_units push.
Json Unit(int64_t guid, int status, hm::Ground::Pos pos, bool route = false) {
  // Without a route the troop counts as parked at pos; with one it is on the march.
  Json j = TroopWorld::TroopJson(guid, status, pos, route);
  j["type"] = 1;
  return j;
}

class PushWorld : public SceneWorld {
 public:
  PushWorld() {
    SceneWorld::Login(Player());
    Init();
    SetView(kNear);
    // Subscribed after Init, so updates holds nothing from start-up.
    m_kUpdates = pf::EventSubscription(*events, DynamicTroopUpdateArgs::EventId,
                                       pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                         updates.push_back(static_cast<DynamicTroopUpdateArgs&>(e).Guid());
                                       }));
  }

  // The push as the link delivers it, handled before this returns; queued events drained.
  void Push(EventTag tag, Json item) {
    events->FireNow(this, NetworkEventArgs::Create(tag, {std::move(item)}));
    Frames(1);
  }

  // Troop 201 marching from (25, 25) and troop 202 parked on (26, 26) pushed: the record of 201
  // once its entity is shown, null when it is not.
  std::shared_ptr<TroopData> PushMovingAndParked() {
    Push(EventTag::dynamic_units, Json{{"a", Unit(201, 2, {25, 25}, true)}, {"b", Unit(202, 2, {26, 26})}});
    std::shared_ptr<TroopData> record = Record(201);
    // Entity loading takes some frames. Null covers both a missing record and an entity that never
    // appeared, so one assertion in the caller is enough.
    if (record == nullptr || !StepUntil([&] { return entity->HasEntity(record->Id()); })) return nullptr;
    return record;
  }

  Tiled* Cell(int x, int y) { return map->GetTiledByPos(x, y); }
  std::shared_ptr<TroopData> Record(int64_t guid) { return map->GetTroopData(guid); }

  std::vector<int64_t> updates;

 private:
  // Declared after updates, so the subscription ends before the vector is destroyed.
  pf::EventSubscription m_kUpdates;
};

TEST(ScenePushesTest, UnitsSetOrClearTheController) {
  PushWorld w;
  // Gives two cells an old owner, so that clearing them is a visible change and not just the
  // default state.
  w.Cell(3, 3)->SetTiledStatus(TiledOwner{9, 9, "old"});
  w.Cell(4, 4)->SetTiledStatus(TiledOwner{9, 9, "old"});
  // Keys name the cell as a bracketed pair: "5,7" lacks the brackets and is skipped. On [6,6] the
  // key is fine but the aid cannot be read.
  w.Push(EventTag::units, Json::parse(R"({
    "[3,3]": {"aid": 8, "gid": 8, "name": "same"},
    "[4,4]": {"aid": 0},
    "5,7": {"aid": 8},
    "[6,6]": {"aid": "x"},
    "[7,7]": {"aid": 8},
    "[8,8]": {"aid": 5, "gid": 3, "name": "me"},
    "[9,9]": {"aid": 8, "gid": "3"}})"));

  struct Case {
    int x, y;
    int owner;
    int64_t gid;
    std::string name;
    int area;
    TiledStatus status;
  } cases[] = {
      {3, 3, 0, 0, "", 200, TiledStatus::None},      // gid equal to aid clears
      {4, 4, 0, 0, "", 200, TiledStatus::None},      // aid 0 clears
      {7, 7, 8, 0, "", 204, TiledStatus::Control},   // no name, no gid
      {8, 8, 5, 3, "me", 201, TiledStatus::Control}, // the player
      {9, 9, 8, 3, "", 202, TiledStatus::Control},   // the player's group, gid from text
  };
  // The colours follow the relation to player 5 of group 3: 200 for no owner, 201 for the player,
  // 202 for the group and 204 for others. Cell (9, 9) gets 202 because its gid "3" is read as 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const Tiled* cell = w.Cell(c.x, c.y);
    EXPECT_EQ(cell->contorller.OwnerId, c.owner);
    EXPECT_EQ(cell->contorller.Gid, c.gid);
    EXPECT_EQ(cell->contorller.OwnerName, c.name);
    EXPECT_EQ(cell->AreaColor(), c.area);
    EXPECT_EQ(cell->Status, c.status);
  }
  EXPECT_TRUE(w.LogsContain("Entry 5,7 skipped"));
  EXPECT_TRUE(w.LogsContain("Entry [6,6] skipped"));
}

TEST(ScenePushesTest, UnitsBurstsShareOneMeshRebuild) {
  PushWorld w;
  auto scene = GameScene::Instance();
  // Start-up leaves no rebuild pending, so the timer seen next comes from the push.
  ASSERT_EQ(scene->timer, nullptr);
  w.Push(EventTag::units, Json{{"[3,3]", {{"aid", 8}}}});
  // Keeping the pointer also keeps the address from being reused, so equality below really means
  // the same timer.
  const std::shared_ptr<Timer> first = scene->timer;
  ASSERT_NE(first, nullptr);
  w.Frames(4, 0.05f);
  w.Push(EventTag::units, Json{{"[3,4]", {{"aid", 8}}}});
  w.Frames(1, 0.05f);
  w.Push(EventTag::units, Json{{"[3,5]", {{"aid", 8}}}});  // about 0.3 s after the first
  EXPECT_EQ(scene->timer, first);                         // the later pushes are coalesced
  w.Frames(2, 0.05f);                                     // about 0.42 s
  EXPECT_EQ(scene->timer, first);
  w.Frames(3, 0.05f);                                     // about 0.57 s
  // The timer ran out between about 0.42 and 0.57 s after the first push, although the last push
  // came at about 0.3 s. A steady stream of pushes therefore cannot postpone the rebuild for ever.
  EXPECT_EQ(scene->timer, nullptr);
  w.Push(EventTag::units, Json{{"[3,6]", {{"aid", 8}}}});
  EXPECT_NE(scene->timer, nullptr);  // a new burst starts a new debounce
}

TEST(ScenePushesTest, DynamicUnitsPlaceMovingParkedAndDefendingTroops) {
  PushWorld w;
  w.Cell(30, 30)->building.tid = 3;  // a city: a defender inside is not drawn
  w.Cell(32, 30)->building.tid = 1;  // a resource: a defender stays drawn
  Json moving = Unit(201, 2, {25, 25}, true);
  Json parked = Unit(202, 2, {26, 26});
  // Status 11 marks a defender; whether it is drawn depends on the building of its cell.
  Json defender = Unit(203, 11, {30, 30});
  Json resourceDefender = Unit(204, 11, {32, 30});
  Json badPos = Unit(205, 2, {27, 27});
  // Text where a pair is expected, so the whole entry has to be dropped.
  badPos["cur_pos"] = "27,27";
  w.Push(EventTag::dynamic_units,
         Json{{"a", moving}, {"b", parked}, {"c", defender}, {"d", resourceDefender}, {"e", badPos}});

  const auto shown = w.Record(201);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->Id(), 0);
  EXPECT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(shown->Id()); }));
  // A marching troop is not registered as stopped anywhere.
  EXPECT_EQ(w.map->GetOnStopTroop(201), nullptr);

  EXPECT_EQ(w.map->GetOnStopTroop(202), w.Cell(26, 26));
  EXPECT_TRUE(w.Cell(26, 26)->HasTroopByTroopId(202));  // the cell lists its parked troop
  EXPECT_FALSE(w.Cell(25, 25)->HasTroopByTroopId(201));
  EXPECT_EQ(w.map->GetOnStopTroop(203), w.Cell(30, 30));
  // The defender in the city is known to the map and tied to its cell, but its record has no
  // entity id.
  EXPECT_EQ(w.Record(203)->Id(), 0);
  EXPECT_EQ(w.map->GetOnStopTroop(204), w.Cell(32, 30));

  EXPECT_EQ(w.Record(205), nullptr);
  EXPECT_TRUE(w.LogsContain("Entry e skipped"));
  // Updates follow the order of the entries in the push, and the skipped entry raised none.
  EXPECT_EQ(w.updates, (std::vector<int64_t>{201, 202, 203, 204}));
}

TEST(ScenePushesTest, DynamicUnitsWithoutTroopModelsHideAndUnpark) {
  PushWorld w;
  Json moving = Unit(201, 2, {25, 25}, true);
  w.Push(EventTag::dynamic_units, Json{{"a", moving}});
  const auto record = w.Record(201);
  ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(record->Id()); }));
  // Copied because the record's own id is reset to 0 once the troop is hidden.
  const int id = record->Id();

  // The same guid without a route: the troop has stopped, so the next push parks it on its cell.
  Json parked = Unit(201, 2, {25, 25});
  w.Push(EventTag::dynamic_units, Json{{"a", parked}});
  ASSERT_EQ(w.map->GetOnStopTroop(201), w.Cell(25, 25));
  EXPECT_TRUE(w.Cell(25, 25)->HasTroopByTroopId(201));

  w.SetView(kMiddle);  // "team" 0
  // The push is unchanged and only the view differs. The record survives with id 0, while the
  // entity, the stop entry and the cell's listing all go.
  w.Push(EventTag::dynamic_units, Json{{"a", parked}});
  EXPECT_EQ(record->Id(), 0);
  EXPECT_FALSE(w.entity->HasEntity(id));
  EXPECT_EQ(w.map->GetOnStopTroop(201), nullptr);
  EXPECT_FALSE(w.Cell(25, 25)->HasTroopByTroopId(201));
}

TEST(ScenePushesTest, ThePlayersOwnTroopIsMergedIntoThePlayer) {
  PushWorld w;
  // Guid 100 is the player's own troop, moved from (20, 20) to (22, 23).
  Json own = Unit(100, 2, {22, 23}, true);
  own["aid"] = 5;
  w.Push(EventTag::dynamic_units, Json{{"a", own}});
  const Troop* troop = MainPlayer::Instance()->GetTroop(100);
  ASSERT_NE(troop, nullptr);
  EXPECT_EQ(troop->cur_pos, (std::vector<int32_t>{22, 23}));
  // The push has to reach both stores, the player's troop list and the map's records, yet it is
  // announced once.
  EXPECT_NE(w.Record(100), nullptr);
  EXPECT_EQ(w.updates, (std::vector<int64_t>{100}));
}

TEST(ScenePushesTest, UnitChangesMoveAndMoraleTheRightRecord) {
  PushWorld w;
  w.Register(TroopWorld::TroopJson(300, 2, {10, 10}));
  // Troop 100 now exists twice, in the player's list and on the map, and a change must reach both
  // copies.
  w.Register(TroopWorld::TroopJson(100, 2, {20, 20}));
  w.Push(EventTag::dynamic_unit_changed, Json::parse(R"({
    "100": {"cur_pos": [21, 22], "morale": {"val": 4, "time": 9, "max": 10, "speed": 1}},
    "300": {"cur_pos": [11, 12], "morale": {"val": 7, "time": 9, "max": 10, "speed": 2}},
    "bad": {"cur_pos": [1, 1]},
    "301": {"cur_pos": "x"}})"));
  const Troop* own = MainPlayer::Instance()->GetTroop(100);
  EXPECT_EQ(own->cur_pos, (std::vector<int32_t>{21, 22}));
  EXPECT_FLOAT_EQ(own->morale.val, 4);
  EXPECT_EQ(w.Record(100)->TroopInfo().cur_pos, (std::vector<int32_t>{21, 22}));
  EXPECT_EQ(w.Record(300)->TroopInfo().cur_pos, (std::vector<int32_t>{11, 12}));
  EXPECT_FLOAT_EQ(w.Record(300)->TroopInfo().morale.val, 7);
  EXPECT_FLOAT_EQ(w.Record(300)->TroopInfo().morale.speed, 2);
  // 301 has no record and an unreadable position, yet its update is still announced. The key "bad"
  // is not a guid and gives none.
  EXPECT_EQ(w.updates, (std::vector<int64_t>{100, 300, 301}));
}

TEST(ScenePushesTest, ViewLeaveTakesTroopsOffTheMap) {
  PushWorld w;
  const auto record = w.PushMovingAndParked();
  ASSERT_NE(record, nullptr);
  const int id = record->Id();
  // Makes sure the parked troop is really listed, so that its absence below is caused by the push.
  ASSERT_TRUE(w.Cell(26, 26)->HasTroopByTroopId(202));

  // Guids are accepted as numbers or as text; "x" is ignored and does not stop the others.
  w.Push(EventTag::view_leave, Json::array({201, "202", "x"}));
  EXPECT_FALSE(w.entity->HasEntity(id));
  // The test's own pointer keeps the record alive after the map dropped it, and its id has been
  // reset.
  EXPECT_EQ(record->Id(), 0);
  EXPECT_EQ(w.Record(201), nullptr);
  EXPECT_EQ(w.Record(202), nullptr);
  EXPECT_EQ(w.map->GetOnStopTroop(202), nullptr);
  EXPECT_FALSE(w.Cell(26, 26)->HasTroopByTroopId(202));
}

TEST(ScenePushesTest, TroopPositionFromEntityCellOrPlayer) {
  PushWorld w;
  auto scene = GameScene::Instance();
  const auto record = w.PushMovingAndParked();
  ASSERT_NE(record, nullptr);

  pf::Transform* t = scene->GetTroopTransform(201);
  ASSERT_NE(t, nullptr);
  // The sources are tried by what is available: a marching troop's entity, a parked troop's cell,
  // then the player's own record. An unknown guid gives the zero vector.
  EXPECT_EQ(scene->GetTroopPosition(201), t->position());
  // A parked troop has no transform of its own here, so callers have to cope with null.
  EXPECT_EQ(scene->GetTroopTransform(202), nullptr);
  EXPECT_EQ(scene->GetTroopPosition(202), w.Cell(26, 26)->position);
  EXPECT_EQ(scene->GetTroopPosition(100), w.Cell(20, 20)->position);  // the player's, from its record
  EXPECT_EQ(scene->GetTroopPosition(999), pf::Vec3{});
  EXPECT_EQ(scene->GetTroopInfo(202), w.Record(202));
  EXPECT_EQ(scene->GetTroopInfo(999), nullptr);
}

TEST(ScenePushesTest, TroopsOnACellParkedFirstEachOnce) {
  PushWorld w;
  auto scene = GameScene::Instance();
  Json moving = Unit(201, 2, {26, 26}, true);
  Json parked = Unit(202, 2, {26, 26});
  Json elsewhere = Unit(203, 2, {27, 26}, true);
  w.Push(EventTag::dynamic_units, Json{{"a", moving}, {"b", parked}, {"c", elsewhere}});
  std::vector<int64_t> guids;
  // Gid() on a troop record yields the guid of the troop, as the expected list shows, and not the
  // player's group.
  for (const auto& d : scene->GetTroops({26, 26})) guids.push_back(d->Gid());
  // Parked troops come before marching ones, so 202 leads although 201 was pushed first. 203
  // stands on the next cell and is left out.
  EXPECT_EQ(guids, (std::vector<int64_t>{202, 201}));
  EXPECT_TRUE(scene->GetTroops({90, 90}).empty());
  // A position with fewer than two coordinates gives an empty list, just like one off the map.
  EXPECT_TRUE(scene->GetTroops({26}).empty());
}

TEST(ScenePushesTest, AUnitsPushFromTheGameServerReachesTheCell) {
  PushWorld w;
  pf::GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  auto* network = w.Add<pf::NetworkComponent>();
  ASSERT_NE(w.ConnectChannel(*network, "Scene", peer), nullptr);
  // The push arrives over a connection, so the wait is limited by time.
  const pf::StepLimit real = pf::StepLimit::Time(std::chrono::seconds(5));

  // On the wire the push is wrapped: "evt" first, then an array with the tag, a number and the
  // payload that the other tests fire directly.
  ASSERT_TRUE(peer.Push(Json::array({"evt", Json::array({"units", 0, {{"[3,3]", {{"aid", 8}, {"name", "far"}}}}})})));
  const Tiled* cell = w.Cell(3, 3);
  ASSERT_TRUE(w.StepUntil([&] { return cell->contorller.OwnerId == 8; }, real));
  EXPECT_EQ(cell->contorller.OwnerName, "far");
  EXPECT_EQ(cell->Status, TiledStatus::Control);
  EXPECT_NE(GameScene::Instance()->timer, nullptr);  // the mesh rebuild is pending
  // Closes the channel while the peer is still alive; the peer is destroyed before the world.
  network->DestroyNetworkChannel("Scene");
}

}  // namespace
}  // namespace hm::test
