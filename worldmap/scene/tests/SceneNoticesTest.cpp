/*
 * Checks the scene's answers to single notices from the server: moved and kicked-out cities,
 * building and title changes, tower hits and pushed messages. NoticeWorld starts the scene, counts
 * two of the events it raises and hands each notice over as a list of arguments, so a shorter list
 * tests a missing one. TowerWorld adds a tower that can launch projectiles; MessageWorld adds a
 * message table and clears the message store, which is static and shared between tests. Effects
 * are read where they land: entity service, camera, MainPlayer, projectiles or MessageModel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/config/TilesConfig.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/TowerBulletData.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/MessageModel.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Node.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventSubscription.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/BuildLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TowerBulletLogic.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

class NoticeWorld : public SceneWorld {
 public:
  explicit NoticeWorld(Tables tables = {}) : SceneWorld(Blank(60, 60), std::move(tables)) {
    SceneWorld::Login(Json{{"id", 5}, {"age", 30}, {"city_pos", {12, 14}}});
    Init();
    // Counting begins after Init, so events raised during start-up are not included.
    Count<MoveCityArgs>(moves);
    Count<PlayerBuildingChangedArgs>(buildingEvents);
  }
  void Push(EventTag tag, std::vector<Json> data) {
    events->FireNow(this, NetworkEventArgs::Create(tag, std::move(data)));
    Frames(1);
  }
  // A city of `owner` on the cell, shown by an entity of the entity service.
  int City(int x, int y, int owner) {
    Tiled* cell = map->GetTiledByPos(x, y);
    cell->building.tid = 3;
    cell->building.owner = owner;
    // Any entity serves, because only its id matters to the code under test. The guid derives from
    // the column, 912 for x = 12 and 930 for x = 30, so two cities in one column would share it.
    TroopLogic* shown = Show(TroopJson(900 + x, 2, {x, y}));
    cell->Entityid = shown->Id();
    return shown->Id();
  }

  int moves = 0;
  int buildingEvents = 0;

 private:
  template <class T>
  void Count(int& into) {
    // The counter's address is the handler's owner and the lambda keeps a reference to it, so the
    // counter has to outlive the subscription.
    m_kSubs.emplace_back(*events, T::EventId, pf::EventHandler(&into, [&into](void*, pf::BaseEventArgs&) { ++into; }));
  }
  // Declared after the counters and so destroyed before them.
  std::vector<pf::EventSubscription> m_kSubs;
};

TEST(SceneNoticesTest, MoveCityHidesTheOldCityAndMovesTheCameraHome) {
  NoticeWorld w;
  const int old = w.City(12, 14, 5);
  const int foreign = w.City(30, 30, 8);
  // Lets the camera compute the expected home position itself, reads it back, then resets to the
  // origin so that the push has something to change.
  w.camera->ResetDefaultPos(w.map->GetTiledByPos(20, 20)->position);
  const pf::Vec3 home = w.camera->DefaultPos();
  w.camera->ResetDefaultPos({});

  // The new position comes first and the old one second.
  w.Push(EventTag::move_city_done, {Json{20, 20}, Json{12, 14}});
  EXPECT_FALSE(w.entity->HasEntity(old));
  EXPECT_EQ(w.camera->DefaultPos(), home);
  EXPECT_EQ(w.moves, 1);

  w.Push(EventTag::move_city_done, {Json{20, 20}, Json{30, 30}});  // not the player's city
  EXPECT_TRUE(w.entity->HasEntity(foreign));
  w.Push(EventTag::move_city_done, {Json{20, 20}});  // without the old position: ignored
  // The foreign city's move raised the event although nothing was hidden; the incomplete notice
  // raised none. That makes 2 and not 3.
  EXPECT_EQ(w.moves, 2);
}

TEST(SceneNoticesTest, KickoutHidesTheCity) {
  NoticeWorld w;
  const int city = w.City(30, 30, 8);
  // The position is the second argument. The city belongs to 8 and not to the player, and is
  // hidden all the same.
  w.Push(EventTag::kickout, {Json(), Json{30, 30}});
  EXPECT_FALSE(w.entity->HasEntity(city));
}

TEST(SceneNoticesTest, BuildingChangesAndTitle) {
  NoticeWorld w;
  MainPlayer* p = MainPlayer::Instance();
  // Two known keys and an unknown one in a single push: both known values are stored and the event
  // is raised once.
  w.Push(EventTag::building_changed, {Json::parse(R"({"edifice": [3, 4], "queue": {"1": 99}, "other": 1})")});
  ASSERT_TRUE(p->buildings.edifice.has_value());
  EXPECT_EQ(*p->buildings.edifice, (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(p->buildings.queue.has_value());
  EXPECT_EQ(w.buildingEvents, 1);

  // A level sent as text is read as a number; one that cannot be read leaves the old level in
  // place.
  w.Push(EventTag::title_levelup, {Json{{"title_lv", "7"}}});
  EXPECT_EQ(p->title_lv, 7);
  w.Push(EventTag::title_levelup, {Json{{"title_lv", "x"}}});
  EXPECT_EQ(p->title_lv, 7);
}

// An arrow tower of level 3 (row 7001) on (50, 50), out of the streamed area, shown with its
// launch point.
class TowerWorld : public NoticeWorld {
 public:
  TowerWorld() {
    m_kRow.id = 7001;
    m_kRow.type = 7;
    m_kRow.level = 3;
    // The lookup captures this and returns a pointer into m_kRow, so it must not stay installed
    // after this object is gone.
    MapServices::Set({.GetTiles = [this](int id) -> const TilesConfig* { return id == 7001 ? &m_kRow : nullptr; }});
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    loader.RegisterTemplate("Assets/Build/Tower.prefab", [] {
      pf::Node* root = pf::Node::Create("Tower");
      // The child node gives the tower a launch point, 5 units above its root.
      pf::Node::Create("PlayVFX", root)->transform()->SetLocalPosition({0, 5, 0});
      return root;
    });
    loader.RegisterTemplate(BuildLogic::EffectAsset("Fx_worldmap_arrowtower_attack_02"), [] { return pf::Node::Create("Arrow"); });
    Tiled* cell = map->GetTiledByPos(50, 50);
    cell->building.id = 7001;
    cell->building.tid = 7;
    // The cell receives the id first and the entity is then shown under the same id, which ties
    // the two together.
    cell->Entityid = EntityExtension::GenerateSerialId(entity);
    auto data = std::make_shared<BuildData>(cell->Entityid, cell->position, cell->id, 0, 0, "tower", BuildTid::Tower,
                                            std::nullopt, "Assets/Build/Tower.prefab");
    EntityExtension::ShowEntity<BuildLogic>(entity, "Assets/Build/Tower.prefab", EntityGroup::Build, data);
    // An EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(StepUntil([&] { return entity->HasEntity(cell->Entityid); }));
  }
  // Runs before m_kRow is destroyed, so the lookup never points at a dead row.
  ~TowerWorld() { MapServices::Set({}); }

  // The targets of the tower projectiles in flight.
  std::vector<pf::Transform*> Targets() {
    std::vector<pf::Transform*> out;
    for (pf::EntityLogic* logic : entity->GetAllLoadedEntities()) {
      // Other entities are loaded as well; only projectiles that already have their data can name
      // a target.
      if (auto* bullet = dynamic_cast<TowerBulletLogic*>(logic); bullet != nullptr && bullet->m_data)
        out.push_back(bullet->m_data->T_parent());
    }
    return out;
  }
  void Hit(int64_t guid) {
    // The notice is a single argument, an array with the target's guid second and the tower's cell
    // third.
    Push(EventTag::tower_battle, {Json::array({0, guid, {50, 50}})});
    Frames(2);
  }

 private:
  TilesConfig m_kRow;
};

TEST(SceneNoticesTest, TowerHitsAimAtTheTroopsHitPoint) {
  TowerWorld w;
  // A moving troop: its own entity.
  Json moving = TroopWorld::TroopJson(201, 2, {51, 50}, true);
  moving["type"] = 1;
  w.Push(EventTag::dynamic_units, {Json{{"a", moving}}});
  const auto record = w.map->GetTroopData(201);
  ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(record->Id()); }));
  auto* mover = w.entity->GetEntity<TroopLogic>(record->Id());
  w.Hit(201);
  // The projectile is attached to the hit point node, not to the root of the troop.
  ASSERT_EQ(w.Targets(), (std::vector<pf::Transform*>{mover->FX_hit()->transform()}));

  // A troop parked where it stopped: the entity its cell shows.
  const auto parkedRecord = w.Register(TroopWorld::TroopJson(202, 2, {51, 51}));
  TroopLogic* parked = w.Show(parkedRecord);
  // Leaves the record without an entity id, so the target can only be found through the cell where
  // the troop stopped.
  parkedRecord->ClearEntityId();
  Tiled* stop = w.map->GetTiledByPos(51, 51);
  stop->troopentities[202] = Tiled::TroopAngle{parked->Id(), 0, 0};
  // Both links are needed: the map leads from guid to cell, and the cell's troopentities from guid
  // to entity.
  w.map->AddOnStopTroop(202, stop);
  w.Frames(60);  // the first projectile has landed
  w.Hit(202);
  EXPECT_EQ(w.Targets(), (std::vector<pf::Transform*>{parked->FX_hit()->transform()}));

  // A troop without an entity, or an unknown one: nothing.
  w.Frames(60);
  // The record exists, but it has no entity id and no stop cell was registered for it.
  w.Register(TroopWorld::TroopJson(203, 2, {52, 51}))->ClearEntityId();
  w.Hit(203);
  w.Hit(999);
  EXPECT_TRUE(w.Targets().empty());
}

SceneWorld::Tables MessageTables() {
  // Type 3 goes to the mail list and type 2 to the sustained maps, where 501 feeds the warnings
  // and 502 the errors. Type 1 is recorded nowhere.
  return {{"msg_push.txt", R"({"rows": [{"key": 601, "value": {"id": 601, "type": 3}},
                                        {"key": 602, "value": {"id": 602, "type": 3}},
                                        {"key": 501, "value": {"id": 501, "type": 2}},
                                        {"key": 502, "value": {"id": 502, "type": 2}},
                                        {"key": 700, "value": {"id": 700, "type": 1}}]})"}};
}

class MessageWorld : public NoticeWorld {
 public:
  // Clears the static store on entry and again on exit, so neither an earlier test nor a later one
  // sees foreign messages.
  MessageWorld() : NoticeWorld(MessageTables()) { Reset(); }
  ~MessageWorld() { Reset(); }
  static void Reset() {
    MessageModel::MailMessages.clear();
    MessageModel::SusMessagesWarning.clear();
    MessageModel::SusMessagesError.clear();
  }
};

TEST(SceneNoticesTest, MailKeepsThreeMessagesPerId) {
  MessageWorld w;
  // Pushes n = 0 to 3 under one id; the fourth is not stored, so the three oldest remain.
  for (int i = 0; i < 4; ++i) w.Push(EventTag::msg_push, {601, Json{{"n", i}}});
  w.Push(EventTag::msg_push, {"602", Json{{"n", 9}}});
  const auto& mails = MessageModel::MailMessages;
  // Three for 601 plus one for 602: the limit counts per id and not over the whole list.
  ASSERT_EQ(mails.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(mails[i].size(), 3u);  // id, payload, arrival
    EXPECT_EQ(mails[i][0], 601);
    EXPECT_EQ(mails[i][1], (Json{{"n", i}}));
    EXPECT_TRUE(mails[i][2].is_number_integer());
  }
  // The id is stored as it was sent, as text, although it was matched to row 602.
  EXPECT_EQ(mails[3][0], "602");
}

TEST(SceneNoticesTest, SustainedMessagesSetTheWarningAndErrorMaps) {
  MessageWorld w;
  // A leftover entry shows that a push replaces the whole warning map instead of adding to it.
  MessageModel::SusMessagesWarning = {{9, 1}};
  // Numbers and numeric texts become keys with the value 1; the unreadable "x" is dropped without
  // losing the others.
  w.Push(EventTag::msg_push, {501, Json::array({301, "302", "x"})});
  EXPECT_EQ(MessageModel::SusMessagesWarning, (std::map<int64_t, int32_t>{{301, 1}, {302, 1}}));
  w.Push(EventTag::msg_push, {501, Json::array()});
  EXPECT_TRUE(MessageModel::SusMessagesWarning.empty());

  // The key is x * 10000 + y, here 12 * 10000 + 34 = 120034, and the second element, 5, is its
  // value.
  w.Push(EventTag::msg_push, {502, Json::parse("[[12, 34], 5]")});
  // 250000 * 10000 + 3 = 2500000003 exceeds the 32-bit maximum of 2147483647, so the product has
  // to be computed in 64 bits.
  w.Push(EventTag::msg_push, {502, Json::parse("[[250000, 3], 2]")});  // beyond 32 bits
  w.Push(EventTag::msg_push, {502, Json::parse("[[1, 1], 4]")});
  // A value of 0 removes the key, so 10001, set to 4 just before, is absent from the expected map.
  w.Push(EventTag::msg_push, {502, Json::parse("[[1, 1], 0]")});
  w.Push(EventTag::msg_push, {502, Json::parse("[12, 34]")});  // malformed: skipped
  EXPECT_EQ(MessageModel::SusMessagesError, (std::map<int64_t, int32_t>{{120034, 5}, {2500000003, 2}}));

  // An id without a row, another type, a push without its body: nothing.
  w.Push(EventTag::msg_push, {999, Json::array({1})});
  w.Push(EventTag::msg_push, {700, Json::array({1})});
  w.Push(EventTag::msg_push, {502});
  EXPECT_TRUE(MessageModel::MailMessages.empty());
  // Still the two entries from before: none of the three pushes changed the map.
  EXPECT_EQ(MessageModel::SusMessagesError.size(), 2u);

  // Once the notification feed took over, the scene records nothing.
  GameScene::Instance()->UnsMessage();
  w.Push(EventTag::msg_push, {501, Json::array({5})});
  EXPECT_TRUE(MessageModel::SusMessagesWarning.empty());
}

}  // namespace
}  // namespace hm::test
