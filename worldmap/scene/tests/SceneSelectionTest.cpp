/*
 * Fires selection, path and entity events at a running game scene and checks what they leave on
 * the cells, the scene and the entity list. The fixture logs a player in, starts the scene and
 * runs a frame after each event, so that follow-up work is done before the checks. Models load
 * over several frames, so tests that need a shown entity step until it exists. The scene, the line
 * manager and the pool of march lines are reached through shared instances, which is why the path
 * test clears the textures it loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/CastleData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/MonsterData.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/TroopStatusChangedArgs.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Transform.h"
#include "platform/engine/Texture2D.h"
#include "platform/framework/EventSubscription.h"
#include "platform/lines/Line3D.h"
#include "platform/lines/LineManager.h"
#include "worldmap/cells/BuildLogic.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/MonsterLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"
#include "worldmap/troops/MarchLine.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

class SelectionWorld : public SceneWorld {
 public:
  SelectionWorld() {
    SceneWorld::Login(Json::parse(R"({"id": 5, "age": 30, "city_pos": [12, 14]})"));
    Init();
    SetView(kNear);
  }
  void Push(EventTag tag, Json item) {
    // FireNow runs the handlers before it returns; the extra frame is for work they put off, such
    // as showing entities.
    events->FireNow(this, NetworkEventArgs::Create(tag, {std::move(item)}));
    Frames(1);
  }
  void Fire(pf::BaseEventArgs* e) {
    events->FireNow(this, e);
    Frames(1);
  }
  // The selection rings shown (or loading) anywhere.
  std::vector<pf::EntityLogic*> Rings() {
    // Rings are found by asset name among all loaded entities and not by the id the scene
    // remembers, so a leftover ring the scene has lost track of is still counted.
    std::vector<pf::EntityLogic*> out;
    for (pf::EntityLogic* e : entity->GetAllLoadedEntities())
      if (e->EntityAssetName() == GameDef::FX_WorldMap_Checked_01) out.push_back(e);
    return out;
  }
};

TEST(SceneSelectionTest, SelectingAParkedTroopTellsItsCellThenMinusOneClears) {
  SelectionWorld w;
  Json parked = TroopWorld::TroopJson(202, 2, {26, 26});
  parked["type"] = 1;
  w.Push(EventTag::dynamic_units, Json{{"a", parked}});
  auto scene = GameScene::Instance();
  Tiled* cell = w.map->GetTiledByPos(26, 26);
  // The selection event carries just the troop id, so the cell must already list the troop for the
  // scene to find it. Otherwise the checks below would fail for the wrong reason.
  ASSERT_TRUE(cell->HasTroopByTroopId(202));

  w.Fire(SelectMapTroop::Create(202));
  EXPECT_EQ(cell->selecttroopid, 202);
  EXPECT_EQ(scene->lastselectTiled.Get(), cell);

  // The id -1 means no troop: it clears the mark on the cell and the scene's reference to that
  // cell.
  w.Fire(SelectMapTroop::Create(-1));
  EXPECT_EQ(cell->selecttroopid, -1);
  EXPECT_EQ(scene->lastselectTiled.Get(), nullptr);
}

TEST(SceneSelectionTest, ATroopStackShowsOneRingAtItsCell) {
  SelectionWorld w;
  auto scene = GameScene::Instance();
  const Tiled* cell = w.map->GetTiledByPos(20, 21);
  w.Fire(SelectMapMulTroop::Create(cell->id));
  // The same selection is sent twice, before the first ring has necessarily loaded. A scene that
  // just added a ring each time would end with two.
  w.Fire(SelectMapMulTroop::Create(cell->id));
  ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(scene->m_selecteffect); }));
  const std::vector<pf::EntityLogic*> rings = w.Rings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->Id(), scene->m_selecteffect);
  EXPECT_EQ(rings[0]->transform()->position(), cell->position);

  // Here -1 stands for no cell. The remembered effect id returns to 0, and the ring itself must be
  // gone as well.
  w.Fire(SelectMapMulTroop::Create(-1));
  EXPECT_EQ(scene->m_selecteffect, 0);
  EXPECT_TRUE(w.Rings().empty());
}

TEST(SceneSelectionTest, ThePreviewLineIsDrawnGreenAlongThePathThenRecycled) {
  SelectionWorld w;
  pf::ContentStore store;
  store.AddRoot("content");
  pf::LineManager& manager = pf::LineManager::Instance();
  // The order of the list sets the indices: RouteTarget is 0 and RouteFull is 1, and it is texture
  // 1 that the preview line is expected to use.
  ASSERT_TRUE(manager.LoadTextures(
      {"Assets/GameMain/Textures/Lines/RouteTarget.ptex", "Assets/GameMain/Textures/Lines/RouteFull.ptex"}, store));
  auto scene = GameScene::Instance();
  w.Fire(DrawTroopPath::Create(IntPairList{{10, 10}, {14, 10}}));
  // This copy of the shared pointer keeps the line reachable after the scene drops its own, so its
  // state and its place in the pool can still be checked.
  const std::shared_ptr<pf::Line3D> line = scene->line;
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->active());
  EXPECT_TRUE(line->isAutoDrawing());
  EXPECT_EQ(line->texture, manager.m_textures[1]);
  EXPECT_EQ(line->color(), pf::Color32(GameDef::MapGreenColor));
  EXPECT_EQ(line->m_midle, 0);
  ASSERT_GE(line->points3.size(), 2u);
  const pf::Vec3 start = w.map->GetTiledByPos(10, 10)->position;
  // Only x and z are compared, which leaves the line free to run at another height than the cell.
  EXPECT_NEAR(line->points3.front().x, start.x, 0.01f);
  EXPECT_NEAR(line->points3.front().z, start.z, 0.01f);

  // A new path redraws the kept line.
  w.Fire(DrawTroopPath::Create(IntPairList{{10, 10}, {10, 14}}));
  EXPECT_EQ(scene->line, line);

  // An empty path ends the preview: the scene lets go of the line, drawing stops and the line goes
  // to the pool for reuse.
  w.Fire(DrawTroopPath::Create(IntPairList{}));
  EXPECT_EQ(scene->line, nullptr);
  EXPECT_FALSE(line->isAutoDrawing());
  const auto& pool = MarchLine::Instance().linePool;
  EXPECT_NE(std::find(pool.begin(), pool.end(), line), pool.end());
  manager.Clear();
}

TEST(SceneSelectionTest, ShownMapEntitiesFireTheirViewEnterEvents) {
  SelectionWorld w;
  std::vector<std::string> heard;
  // Declared after the world and the list, so the subscriptions are destroyed first and no handler
  // can write to a list that is gone.
  std::vector<pf::EventSubscription> subs;
  auto hear = [&](int id, const char* name) {
    subs.emplace_back(*w.events, id, pf::EventHandler(&heard, [&heard, name](void*, pf::BaseEventArgs&) {
                        heard.push_back(name);
                      }));
  };
  hear(TroopViewEnterArgs::EventId, "troop");
  hear(TroopStatusChangedArgs::EventId, "status");
  hear(BuildViewEnterArgs::EventId, "build");
  hear(MonsterViewEnterArgs::EventId, "monster");
  hear(CastleViewEnterArgs::EventId, "castle");
  auto shownOnce = [&](auto show) {
    heard.clear();
    // The callback receives a fresh serial id but returns the id to wait for, since the troop case
    // ignores the one offered. The two frames after loading let late events arrive before the list
    // is returned.
    const int id = show(EntityExtension::GenerateSerialId(w.entity));
    EXPECT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(id); }));
    w.Frames(2);
    return heard;
  };
  const pf::Vec3 at = w.map->GetTiledByPos(40, 40)->position;
  // The troop's own show reports its status first; the scene's pair follows.
  EXPECT_EQ(shownOnce([&](int) {
              auto record = w.Register(TroopWorld::TroopJson(301, 2, {40, 40}));
              return EntityExtension::ShowTroopEntity<TroopLogic>(w.entity, record);
            }),
            (std::vector<std::string>{"status", "troop", "status"}));
  EXPECT_EQ(shownOnce([&](int id) {
              return EntityExtension::ShowEntity<BuildLogic>(
                  w.entity, kMarkerModel, EntityGroup::Build,
                  std::make_shared<BuildData>(id, at, 0, 0, 0, "b", BuildTid::Tower, std::nullopt, kMarkerModel));
            }),
            (std::vector<std::string>{"build"}));
  EXPECT_EQ(shownOnce([&](int id) {
              return EntityExtension::ShowMonsterEntity<MonsterLogic>(
                  w.entity, kMarkerModel, std::make_shared<MonsterData>(id, 9, 900, 0, Monster{}, at, pf::Quat{}));
            }),
            (std::vector<std::string>{"monster"}));
  EXPECT_EQ(shownOnce([&](int id) {
              return EntityExtension::ShowEntity<CastleLogic>(w.entity, kMarkerModel, EntityGroup::Castle,
                                                              std::make_shared<CastleData>(id, at, Building{}, kMarkerModel));
            }),
            (std::vector<std::string>{"castle"}));
  // The plain entity uses the same model and group as the building above but fires nothing, so the
  // event depends on the type of the entity's logic, not on its group.
  EXPECT_EQ(shownOnce([&](int id) {
              return EntityExtension::ShowEntity<Entity>(w.entity, kMarkerModel, EntityGroup::Build,
                                                         std::make_shared<EntityData>(id));
            }),
            (std::vector<std::string>{}));
}

}  // namespace
}  // namespace hm::test
