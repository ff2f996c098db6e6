/*
 * Feeds monster pushes into a started scene and checks three places that must agree: the monsters
 * listed by a cell, the scene's _monsterDic from guid to cell, and the entity service.
 * MonsterWorld starts the scene over small tables, delivers pushes synchronously and collects the
 * guids announced as having left the view. A monster can go by replacement, by moving to another
 * cell, by kill_monster, or by view_leave and monster_leave. These differ in whether the guid
 * stays registered and whether the leave event is raised, which is what the tests pin down.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MonsterData.h"
#include "foundation/events/GameEvents.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventSubscription.h"
#include "worldmap/cells/MonsterLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

const std::string kStone = "Assets/Monsters/Stone.prefab";

// Hero 3 has a stone model; team 70 is led by it, team 71 has no heroes. Monster 900 is turned
// by 90 degrees; monster 902 has no row.
SceneWorld::Tables MonsterTables() {
  // The model is found through the defender: team 70 names hero 3, whose sceneStoneModel is the
  // asset to load. That path must match kStone, the name under which the template is registered.
  return {{"heroes.txt", R"({"rows": [{"key": 3, "value": {"id": 3, "sceneStoneModel": "Assets/Monsters/Stone.prefab"}}]})"},
          {"teams.txt", R"({"rows": [{"key": 70, "value": {"id": 70, "heroes": [{"id": 3}]}},
                                     {"key": 71, "value": {"id": 71, "heroes": []}}]})"},
          {"monsters.txt", R"({"rows": [{"key": 900, "value": {"id": 900, "Rotation": 90}},
                                        {"key": 901, "value": {"id": 901, "Rotation": 0}}]})"}};
}

// A started scene with a logged-in player and a loadable stone model. Tests push messages and then
// compare cell, registry and entity.
class MonsterWorld : public SceneWorld {
 public:
  MonsterWorld() : SceneWorld(Blank(60, 60), MonsterTables()) {
    // Login comes before Init because start-up reads the player.
    SceneWorld::Login(Json::parse(R"({"id": 5, "age": 30, "city_pos": [12, 14]})"));
    // Registered before any push, so the model a monster asks for can be built from a bare node.
    services->GetComponent<pf::BaseComponent>()->GetAssetLoader().RegisterTemplate(kStone, [] {
      return pf::Node::Create("Stone");
    });
    Init();
    SetView(kNear);
    // Copies the guid out inside the handler, so the tests never hold on to the event object.
    m_kLeave = pf::EventSubscription(*events, MonsterViewLeaveArgs::EventId,
                                     pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                       left.push_back(static_cast<MonsterViewLeaveArgs&>(e).Logic());
                                     }));
  }

  // A monster object of dynamic_units: defenders of `team` standing on (x, y).
  static Json MonsterJson(int64_t guid, int tid, int x, int y, Json team = 70) {
    // The team is Json and not a number so that tests can pass null or a guid too large for 32
    // bits. The position is written twice; the cell is chosen by the defender's cur_pos.
    return {{"guid", guid}, {"tid", tid}, {"act_id", 2}, {"owner", 0}, {"pos", {x, y}}, {"create_time", 1},
            {"end_time", 2}, {"defencer", {{"guid", team}, {"cur_pos", {x, y}}}}};
  }
  // FireNow runs the handlers before it returns; the extra frame lets queued work follow.
  void Push(EventTag tag, Json item) {
    events->FireNow(this, NetworkEventArgs::Create(tag, {std::move(item)}));
    Frames(1);
  }
  Tiled* Cell(int x, int y) { return map->GetTiledByPos(x, y); }
  // The monster entity the cell shows for guid; null when none is shown.
  MonsterLogic* Shown(int x, int y, int64_t guid) {
    auto it = Cell(x, y)->monsters.find(guid);
    // Entity ids are negative once one is assigned, and 0 marks a monster recorded without an
    // entity, so anything from 0 up counts as not shown.
    if (it == Cell(x, y)->monsters.end() || it->second.entityid >= 0) return nullptr;
    const int id = it->second.entityid;
    // Loading takes some frames. The result is not checked here; callers assert on the returned
    // pointer.
    StepUntil([&] { return entity->HasEntity(id); });
    return entity->GetEntity<MonsterLogic>(id);
  }

  // Guids in the order in which their leave events arrived, duplicates included.
  std::vector<int64_t> left;

 private:
  // Declared after left and therefore destroyed before it, so the handler cannot write to a dead
  // vector.
  pf::EventSubscription m_kLeave;
};

TEST(SceneMonstersTest, AMonsterIsShownOnItsCellAndRecorded) {
  struct Case {
    const char* name;
    int tid;
    float yaw;
  } cases[] = {{"with its monster row", 900, 90}, {"without a monster row", 902, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MonsterWorld w;
    auto scene = GameScene::Instance();
    w.Push(EventTag::dynamic_units, Json{{"m", MonsterWorld::MonsterJson(5001, c.tid, 10, 11)}});
    ASSERT_TRUE(w.Cell(10, 11)->HasMonster(5001));
    EXPECT_EQ(scene->_monsterDic.at(5001).Get(), w.Cell(10, 11));
    EXPECT_TRUE(scene->MonsterEnterView(5001));
    const Monster& record = w.Cell(10, 11)->monsters.at(5001);
    EXPECT_EQ(record.tid, c.tid);
    EXPECT_EQ(record.act_id, 2);
    EXPECT_EQ(record.end_time, 2);
    // The defender's data is kept as the JSON that was pushed.
    EXPECT_EQ(record.defencer.at("guid"), 70);
    MonsterLogic* shown = w.Shown(10, 11, 5001);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->EntityAssetName(), kStone);
    ASSERT_NE(shown->Data(), nullptr);
    EXPECT_EQ(shown->Data()->Guid(), 5001);
    EXPECT_EQ(shown->Data()->TiledId(), w.Cell(10, 11)->id);
    // The angle has been through a rotation and back, so it is compared with a tolerance.
    EXPECT_NEAR(shown->transform()->rotation().eulerAngles().y, c.yaw, 0.01f);
  }
}

TEST(SceneMonstersTest, ACellShowsOneMonsterAndTheGoneOnesLeaveOnce) {
  MonsterWorld w;
  auto scene = GameScene::Instance();
  w.Push(EventTag::dynamic_units, Json{{"m", MonsterWorld::MonsterJson(5001, 900, 10, 10)}});
  // Read now, because the replacement below removes the record that holds this id.
  const int first = w.Cell(10, 10)->monsters.at(5001).entityid;
  ASSERT_NE(w.Shown(10, 10, 5001), nullptr);

  // Another monster on the cell replaces it; the gone one stays registered but is not in view.
  w.Push(EventTag::dynamic_units, Json{{"m", MonsterWorld::MonsterJson(5002, 901, 10, 10)}});
  EXPECT_FALSE(w.entity->HasEntity(first));
  EXPECT_FALSE(w.Cell(10, 10)->HasMonster(5001));
  ASSERT_NE(w.Shown(10, 10, 5002), nullptr);
  EXPECT_EQ(scene->_monsterDic.count(5001), 1u);
  // Being registered is not enough to be in view: the cell must also still list the guid. 5001 has
  // an entry but was displaced by 5002.
  EXPECT_FALSE(scene->MonsterEnterView(5001));
  EXPECT_TRUE(scene->MonsterEnterView(5002));

  // The same guid with another monster id is shown anew.
  const int second = w.Cell(10, 10)->monsters.at(5002).entityid;
  // Guid 5002 changes from monster 901 to 900, so the old entity is dropped and a new id is
  // assigned.
  w.Push(EventTag::dynamic_units, Json{{"m", MonsterWorld::MonsterJson(5002, 900, 10, 10)}});
  EXPECT_FALSE(w.entity->HasEntity(second));
  EXPECT_EQ(w.Cell(10, 10)->monsters.at(5002).tid, 900);
  const int third = w.Cell(10, 10)->monsters.at(5002).entityid;
  EXPECT_NE(third, second);

  // kill_monster removes it only with flag 1, and keeps the guid registered.
  w.Push(EventTag::kill_monster, Json::array({{10, 10}, 0, 5002, 0}));
  // The last element of the message is the flag and the third is the guid; with flag 0 the monster
  // stays.
  EXPECT_TRUE(w.Cell(10, 10)->HasMonster(5002));
  // The guid is sent as text this time and is still matched to the number 5002.
  w.Push(EventTag::kill_monster, Json::array({{10, 10}, 0, "5002", 1}));
  EXPECT_FALSE(w.Cell(10, 10)->HasMonster(5002));
  // Nobody waited for this entity, so it may still have been loading when the kill arrived; both
  // states are ruled out.
  EXPECT_FALSE(w.entity->HasEntity(third) || w.entity->IsLoadingEntity(third));
  EXPECT_FALSE(scene->MonsterEnterView(5002));

  // A later view_leave of a gone guid still tells the HUDs, once.
  w.Push(EventTag::view_leave, Json::array({5001}));
  w.Push(EventTag::view_leave, Json::array({5001}));
  // The first view_leave removes the registration and raises the event, so the second finds
  // nothing. Neither the replacement of 5001 nor the kill of 5002 raised one.
  EXPECT_EQ(w.left, (std::vector<int64_t>{5001}));
  EXPECT_EQ(scene->_monsterDic.count(5001), 0u);
}

TEST(SceneMonstersTest, AMonsterOnAnotherCellLeavesItsFormerCell) {
  MonsterWorld w;
  w.Push(EventTag::dynamic_units, Json{{"m", MonsterWorld::MonsterJson(5001, 900, 10, 10)}});
  const int first = w.Cell(10, 10)->monsters.at(5001).entityid;
  ASSERT_NE(w.Shown(10, 10, 5001), nullptr);
  // The same guid and monster id arrive for the neighbouring cell, so only the position differs.
  w.Push(EventTag::dynamic_units, Json{{"m", MonsterWorld::MonsterJson(5001, 900, 11, 10)}});
  // Without a guid the question is whether the cell has any monster at all.
  EXPECT_FALSE(w.Cell(10, 10)->HasMonster());
  EXPECT_FALSE(w.entity->HasEntity(first));
  ASSERT_NE(w.Shown(11, 10, 5001), nullptr);
  // The registry entry now points at the new cell; a stale one would send later removals to the
  // wrong place.
  EXPECT_EQ(GameScene::Instance()->_monsterDic.at(5001).Get(), w.Cell(11, 10));
}

TEST(SceneMonstersTest, MonstersLeaveByViewLeaveOrMonsterLeave) {
  MonsterWorld w;
  auto scene = GameScene::Instance();
  w.Push(EventTag::dynamic_units, Json{{"a", MonsterWorld::MonsterJson(5001, 900, 10, 10)},
                                       {"b", MonsterWorld::MonsterJson(5002, 900, 20, 20)}});
  // Both ids are read before the leave messages, which erase the records that hold them.
  const int a = w.Cell(10, 10)->monsters.at(5001).entityid;
  const int b = w.Cell(20, 20)->monsters.at(5002).entityid;
  ASSERT_NE(w.Shown(10, 10, 5001), nullptr);
  ASSERT_NE(w.Shown(20, 20, 5002), nullptr);

  w.Push(EventTag::view_leave, Json::array({5001}));
  w.Push(EventTag::monster_leave, Json::array({"5002", 7777}));  // an unknown guid is ignored
  // Both kinds of message raise the same event, and the guid sent as text is reported as a number.
  EXPECT_EQ(w.left, (std::vector<int64_t>{5001, 5002}));
  EXPECT_FALSE(w.entity->HasEntity(a));
  EXPECT_FALSE(w.entity->HasEntity(b));
  EXPECT_FALSE(w.Cell(10, 10)->HasMonster());
  EXPECT_FALSE(w.Cell(20, 20)->HasMonster());
  // Unlike kill_monster, leaving also removes the registration.
  EXPECT_TRUE(scene->_monsterDic.empty());
}

TEST(SceneMonstersTest, AMonsterWithoutAModelIsRecordedWithoutAnEntity) {
  struct Case {
    const char* name;
    Json team;
  } cases[] = {
      {"a team row without heroes", 71},
      {"no team row", 99},
      {"a defencer guid beyond 32 bits", int64_t{1} << 40},
      {"no defencer guid", nullptr},
  };
  // Each case breaks the path from defender to model at a different point. The outcome must be the
  // same: a record on the cell and no entity.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MonsterWorld w;
    const int before = w.entity->EntityCount();
    Json m = MonsterWorld::MonsterJson(5001, 900, 10, 10, c.team);
    // Removes the key altogether, so this case tests a missing guid and not a null one.
    if (c.team.is_null()) m["defencer"].erase("guid");
    w.Push(EventTag::dynamic_units, Json{{"m", m}});
    // Gives a wrongly requested entity the time to appear before the count is compared.
    w.Frames(3);
    ASSERT_TRUE(w.Cell(10, 10)->HasMonster(5001));
    EXPECT_EQ(w.Cell(10, 10)->monsters.at(5001).entityid, 0);
    // Being in view depends on the record, not on having a model.
    EXPECT_TRUE(GameScene::Instance()->MonsterEnterView(5001));
    EXPECT_EQ(w.entity->EntityCount(), before);
  }
}

TEST(SceneMonstersTest, MalformedMonsterEntriesAreSkipped) {
  MonsterWorld w;
  Json offMap = MonsterWorld::MonsterJson(5001, 900, 10, 10);
  // The map is 60 x 60, so (90, 90) lies outside. The entry's own pos stays valid at (10, 10),
  // which shows that it is not used as a fallback.
  offMap["defencer"]["cur_pos"] = {90, 90};
  Json textGuid = MonsterWorld::MonsterJson(5002, 900, 11, 10);
  textGuid["guid"] = "x";
  Json noTid = MonsterWorld::MonsterJson(5003, 900, 12, 10);
  noTid.erase("tid");
  Json badTime = MonsterWorld::MonsterJson(5005, 900, 14, 10);
  badTime["end_time"] = "later";
  Json texts = MonsterWorld::MonsterJson(5004, 900, 13, 10);
  texts["guid"] = "5004";
  texts["tid"] = "900";
  // The good entry comes last and the JSON keeps insertion order, so a bad entry must not stop the
  // ones after it.
  w.Push(EventTag::dynamic_units, Json{{"a", offMap}, {"b", textGuid}, {"c", noTid}, {"e", badTime}, {"d", texts}});
  for (const char* skipped : {"Entry a skipped", "Entry b skipped", "Entry c skipped", "Entry e skipped"})
    EXPECT_TRUE(w.LogsContain(skipped)) << skipped;
  EXPECT_FALSE(w.Cell(11, 10)->HasMonster());
  EXPECT_FALSE(w.Cell(12, 10)->HasMonster());
  EXPECT_FALSE(w.Cell(14, 10)->HasMonster());
  ASSERT_TRUE(w.Cell(13, 10)->HasMonster(5004));  // numbers as texts read as numbers
  EXPECT_EQ(w.Cell(13, 10)->monsters.at(5004).tid, 900);
  // Only 5004 is registered, which also covers the off-map entry that has no cell to inspect.
  EXPECT_EQ(GameScene::Instance()->_monsterDic.size(), 1u);
}

}  // namespace
}  // namespace hm::test
