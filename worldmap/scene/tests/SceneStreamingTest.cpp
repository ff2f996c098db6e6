/*
 * Checks which map cells the scene singleton keeps in use as its centre moves. Each test builds a
 * SceneWorld, hands its map to the scene with SetGround and sets a view distance before calling
 * ResetCenterTiled. The cells then in use are compared, as sorted sets, with GetAreaTileds for the
 * same centre and radius, or with an earlier snapshot. Cell fields are checked right after the
 * recentring, while entities are looked up only after a few frames have run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/CityBorderData.h"
#include "foundation/entity/Entity.h"
#include "foundation/entity/EntityData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

std::set<int> Ids(const std::vector<Tiled*>& cells) {
  std::set<int> out;
  for (const Tiled* c : cells) out.insert(c->id);
  return out;
}

std::set<int> Using(const GameScene& scene) { return {scene.usingTileds.begin(), scene.usingTileds.end()}; }

// A blank map whose cells in the rectangle [x0, x1] x [y0, y1] form one mountain and one city
// border.
void Mark(GeneratedMap& m, int x0, int x1, int y0, int y1, int id) {
  // A cell's index is x + y * width, so on a map 100 wide [11, 2] is 211. The mountain's second
  // value is the index of the corner [x0, y0].
  MapMountain mountain{id, x0 + y0 * m.width, {}};
  MapCityBorder border{id, {}};
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) {
      mountain.cells.push_back(x + y * m.width);
      border.cells.push_back(x + y * m.width);
    }
  }
  m.mountains.push_back(mountain);
  m.borders.push_back(border);
}

TEST(SceneStreamingTest, ACameraOffTheMapLeavesTheCentre) {
  SceneWorld w;
  auto scene = GameScene::Instance();
  scene->SetGround(w.map);
  w.SetView(kNear);
  scene->ResetCenterTiled(20, 20);
  ASSERT_EQ(scene->cur_centerpos, (std::array<int, 2>{20, 20}));
  const std::set<int> before = Using(*scene);
  ASSERT_FALSE(before.empty());

  // Only x is zeroed; the assertion below confirms that this leaves no valid view (-1). The next
  // recentring asks for [30, 30], a different centre, so a call that still went through would show
  // in both the centre and the set.
  const pf::Vec3 at = w.camera->Position();
  w.camera->SetPosition({0, at.y, at.z});
  ASSERT_EQ(scene->GetClientView(), -1);
  scene->ResetCenterTiled(30, 30);
  EXPECT_EQ(scene->cur_centerpos, (std::array<int, 2>{20, 20}));
  EXPECT_EQ(Using(*scene), before);
}

TEST(SceneStreamingTest, TheWindowStopsAtTheMapEdge) {
  GeneratedMap m = Blank(100, 100);
  Mark(m, 0, 11, 0, 11, 1);    // inside the window around [2, 2]
  Mark(m, 90, 99, 0, 11, 2);   // the far side, where a wrapped column would land
  SceneWorld w(m);
  auto scene = GameScene::Instance();
  scene->SetGround(w.map);
  w.SetView(kNear);
  ASSERT_EQ(scene->GetClientView(), 10);
  scene->ResetCenterTiled(2, 2);
  EXPECT_NE(w.map->GetPresidentTiledByPos(0, 0), nullptr) << "the near side is walked";
  // With a radius of 10 around x = 2 the window reaches x = -8. Unclipped, row 5 would give -8 + 5
  // * 100 = 492, which is column 92 of row 4. The second mark covers such columns, so a wrapped
  // walk would leave a president cell there.
  for (int x = 90; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) EXPECT_EQ(w.map->GetPresidentTiledByPos(x, y), nullptr) << x << "," << y;
  }
  // The map is 100 wide, so index % 100 is the column.
  for (int index : scene->usingTileds) EXPECT_LT(index % 100, 90) << index;
}

TEST(SceneStreamingTest, RecentringChangesOnlyTheCellsCrossingTheEdge) {
  SceneWorld w;
  auto scene = GameScene::Instance();
  scene->SetGround(w.map);
  w.SetView(kNear);
  // The radius is read from the scene, so the expected areas below are built with the value it
  // uses itself.
  const int r = scene->GetClientView();
  ASSERT_GT(r, 0);
  scene->ResetCenterTiled(20, 20);
  const std::set<int> first = Ids(w.map->GetAreaTileds({20, 20}, r));
  ASSERT_EQ(Using(*scene), first);
  // Server state on every cell of the first area.
  for (int index : first) w.map->GetTiledByIndex(index)->contorller.OwnerId = 7;

  // After one step east the two areas overlap. The 7 written above tells the cells apart: one that
  // stays still has it, one that was dropped reads 0.
  scene->ResetCenterTiled(21, 20);
  const std::set<int> second = Ids(w.map->GetAreaTileds({21, 20}, r));
  EXPECT_EQ(Using(*scene), second);
  int left = 0;
  for (int index : first) {
    const bool stays = second.count(index) > 0;
    left += stays ? 0 : 1;
    EXPECT_EQ(w.map->GetTiledByIndex(index)->contorller.OwnerId, stays ? 7 : 0) << index;
  }
  // Without at least one leaving cell the loop above would prove only that cells stay.
  EXPECT_GT(left, 0);
  EXPECT_TRUE(scene->dirtyTileds.empty());
}

TEST(SceneStreamingTest, ACellLeavingTheAreaForgetsItsServerState) {
  SceneWorld w;
  auto scene = GameScene::Instance();
  scene->SetGround(w.map);
  w.SetView(kNear);
  const int r = scene->GetClientView();
  scene->ResetCenterTiled(20, 20);
  // The westmost cell of the centre row leaves when the centre moves one column east.
  Tiled* cell = w.map->GetTiledByPos(20 - r, 20);
  // The cell must be in use first, or its absence after the move would prove nothing.
  ASSERT_EQ(scene->usingTileds.count(cell->id), 1u);
  cell->building.owner = 9;
  cell->building.gid = 3;
  cell->building.name = "Keep";
  cell->building.id = 123;
  cell->contorller.OwnerId = 9;
  cell->contorller.Gid = 3;
  cell->contorller.OwnerName = "Lord";
  cell->Entityid = w.ShowMarker();
  const int shown = cell->Entityid;
  // The cell's own displays: resource node, ground model and a city-border piece.
  cell->m_tiledLogic = w.ShowMarker();
  cell->m_GroundLogic = w.ShowMarker();
  const int border = w.ShowMarker();
  cell->_boderdic.emplace(60, std::make_shared<CityBorderData>(border, cell->position, 60.0f, "border", pf::Color{}));
  // The ids are copied now because the recentring zeroes the fields that hold them, and they are
  // needed for the entity lookup at the end.
  const std::vector<int> displays = {shown, cell->m_tiledLogic, cell->m_GroundLogic, border};

  scene->ResetCenterTiled(20 + 1, 20);
  EXPECT_EQ(scene->usingTileds.count(cell->id), 0u);
  EXPECT_EQ(cell->Handler(), 0);
  EXPECT_EQ(cell->Gid(), 0);
  EXPECT_EQ(cell->HandlerName(), "");
  EXPECT_EQ(cell->building.id, 0);
  EXPECT_EQ(cell->Entityid, 0);
  EXPECT_EQ(cell->m_tiledLogic, 0);
  EXPECT_EQ(cell->m_GroundLogic, 0);
  EXPECT_TRUE(cell->_boderdic.empty());
  // The fields were cleared inside the recentring; the entities get two frames to go before they
  // are looked up.
  w.Frames(2);
  for (int id : displays) EXPECT_FALSE(w.entity->HasEntity(id)) << id;
}

// A cell that stays in the area keeps or releases its resource node and ground model by the
// detail levels of the recentring; the terrain tiles follow the "clickResponseType" level.
TEST(SceneStreamingTest, RecentringKeepsTheDisplaysTheDetailLevelsAllow) {
  struct Case {
    float view;
    bool resource, ground, terrain;
  };
  // The expectations mirror the detail rows: "1" is 1, 1 and 0 for the three bands, "mapground" is
  // 0, 1 and 2, and only the near row has a "clickResponseType".
  for (const Case c : {Case{kNear, true, true, true}, Case{kMiddle, true, false, false},
                       Case{kMinimap, false, false, false}}) {
    SCOPED_TRACE(c.view);
    SceneWorld w;
    auto scene = GameScene::Instance();
    scene->SetGround(w.map);
    // Each case starts near, so that there are terrain tiles to lose when the view changes.
    w.SetView(kNear);
    scene->ResetCenterTiled(20, 20);
    ASSERT_FALSE(w.map->TiledDatas.empty()) << "near terrain tiles";
    Tiled* cell = w.map->GetTiledByPos(20, 20);
    ASSERT_EQ(scene->usingTileds.count(cell->id), 1u);
    // The local keeps the entity id for the later checks, since the recentring may set the field
    // to 0.
    const int resource = cell->m_tiledLogic = w.ShowMarker();
    const int ground = cell->m_GroundLogic = w.ShowMarker();

    w.SetView(c.view);
    // The centre is the same as before, so whatever the cell loses comes from the new view
    // distance and not from leaving the area.
    scene->ResetCenterTiled(20, 20);
    EXPECT_EQ(scene->usingTileds.count(cell->id), 1u) << "the cell stays in use";
    EXPECT_EQ(cell->m_tiledLogic, c.resource ? resource : 0);
    EXPECT_EQ(cell->m_GroundLogic, c.ground ? ground : 0);
    EXPECT_EQ(!w.map->TiledDatas.empty(), c.terrain);
    w.Frames(2);
    EXPECT_EQ(w.entity->HasEntity(resource), c.resource);
    EXPECT_EQ(w.entity->HasEntity(ground), c.ground);
  }
}

}  // namespace
}  // namespace hm::test
