// The map's displays: terrain tiles of the window, the selection effect and the tutorial's
// control effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/TiledData.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/resource/KeyedAssetComponent.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Component.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledLogic.h"
#include "worldmap/cells/tests/MapEntityFixture.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/GroundData.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

// Counts how often its node was activated.
class EnableCounter : public pf::Component {
 public:
  void OnEnable() override { ++enabled; }
  int enabled = 0;
};

// Gives each test in-memory prefabs, a queue that loads them and a place for the map. Loads finish
// over later frames, so tests step the world until an effect or entity appears before they look at
// it.
class GroundDisplayTest : public MapEntityFixture {
 protected:
  GroundDisplayTest() {
    // The selection prefabs all carry a name starting with "Select", which is what Instances
    // counts by.
    for (std::string_view path : {GameDef::FX_WorldMap_SelectedLand_01, GameDef::FX_WorldMap_SelectedLand_07,
                                  GameDef::FX_WorldMap_Tutorial_Tiled_Select})
      store.RegisterMemory(std::string(path), R"({"name": "Select"})");
    store.RegisterMemory("Assets/GameMain/Entities/HexTile_Pasture2.prefab", R"({"name": "Pasture2"})");
    store.RegisterMemory("Assets/GameMain/Entities/HexTile_Pasture3.prefab", R"({"name": "Pasture3"})");
    pf::Node* holder = pf::Node::Create("Resources");
    // Kept inactive while it is put together, so that the queue has its addressables before the
    // node is first activated.
    holder->SetActive(false);
    queue = holder->AddComponent<QueuedResourceComponent>();
    queue->SetAddressables(&assets);
    holder->AddComponent<GfxComponent>();
    holder->SetActive(true);
    FillGameEntry();
  }
  ~GroundDisplayTest() override {
    // The map goes while the world and the assets still exist. Left to the implicit order, the
    // store and assets members would be destroyed before the base class is.
    map.reset();
    CloseWorld();  // the queue goes before the assets it loads from
  }

  // Every wanted tile of the window is shown, and nothing else.
  void ExpectWindow(int posx, int posy, int view) {
    // The window is half open, from pos - view up to but not including pos + view, so a view of 5
    // spans 10 cells. Positions off the map are not wanted, and the size check catches tiles left
    // over from an earlier window.
    size_t wanted = 0;
    for (int y = posy - view; y < posy + view; ++y)
      for (int x = posx - view; x < posx + view; ++x)
        if (map->Contains(x, y)) {
          ++wanted;
          EXPECT_TRUE(map->TiledDatas.contains(x + y * Ground::MAP_WIDTH)) << x << "," << y;
        }
    EXPECT_EQ(map->TiledDatas.size(), wanted);
  }
  // Selection effects instantiated into the scene.
  int Instances() const {
    int n = 0;
    for (pf::Node* root : world.activeScene()->GetRootNodes()) n += root->name().starts_with("Select") ? 1 : 0;
    return n;
  }
  // Null both when the path has no entry and when its entry gives no node; a test that must tell
  // the two apart looks at m_selectDic itself.
  pf::Node* Effect(std::string_view path) {
    auto it = map->m_selectDic.find(std::string(path));
    return it == map->m_selectDic.end() ? nullptr : it->second.Get();
  }

  // Declared before assets, which is constructed from it and destroyed ahead of it.
  pf::ContentStore store;
  pf::Addressables assets{store};
  QueuedResourceComponent* queue = nullptr;
  std::unique_ptr<Ground> map;
};

TEST_F(GroundDisplayTest, TerrainWindowStopsAtTheMapEdge) {
  map = Build(Blank(20, 20));
  ASSERT_NE(map, nullptr);
  map->RefreshTerrain(0, 10, 5);
  ExpectWindow(0, 10, 5);
  // Columns -5 to 4 are cut to 0 to 4 and rows 5 to 14 all fit, so 5 * 10 = 50 tiles.
  EXPECT_EQ(map->TiledDatas.size(), 50u);
  for (const auto& [index, id] : map->TiledDatas) {
    // index % 20 is the column. Without the cut at the edge, x = -1 would turn into column 19 of
    // the row before.
    EXPECT_LT(index % 20, 5) << "no tile of the far columns";
  }
  EXPECT_EQ(map->_lastrefreshIndex, 10 * 20);
  const auto [index, id] = *map->TiledDatas.begin();
  EXPECT_TRUE(worldPtr->StepUntil([&, id = id] { return entity->GetEntity<TiledLogic>(id) != nullptr; }));
  auto* tile = entity->GetEntity<TiledLogic>(id);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->Data()->ArrayID(), index);
  EXPECT_EQ(tile->Data()->ConfigId(), 10000);
  EXPECT_NE(tile->node()->name().find("Pasture2"), std::string::npos);

  map->RefreshTerrain(19, 19, 2);
  // Columns and rows 17 to 20 are cut at 19, leaving 3 * 3 = 9 tiles. None of them was in the
  // first window, so every earlier tile has to go.
  ExpectWindow(19, 19, 2);
  EXPECT_FALSE(entity->HasEntity(id)) << "left the window";
  map->ClearTerrain();
  EXPECT_TRUE(map->TiledDatas.empty());
}

TEST_F(GroundDisplayTest, TerrainTileReadsTheCreatedCell) {
  GeneratedMap blank = Blank(10, 10);
  // Cell (3, 3) has index 33. It is changed in the source data, so the map is built with it.
  blank.cells[3 + 3 * 10].terrain = 72;
  map = Build(blank);
  ASSERT_NE(map, nullptr);
  Tiled* cell = map->GetTiledByPos(4, 4);
  ASSERT_NE(cell, nullptr);
  Building b;
  b.id = 104001;
  b.tid = 104;
  cell->RefreshBuilding(b);
  // A view of 1 covers columns and rows 3 and 4, which takes in both the terrain cell (3, 3) and
  // the building cell (4, 4).
  map->RefreshTerrain(4, 4, 1);
  EXPECT_TRUE(worldPtr->StepUntil([&] { return entity->GetEntity<TiledLogic>(map->TiledDatas.at(3 + 3 * 10)) != nullptr; }));
  // The wait above is only for tile (3, 3); these frames give the building's tile time to load as
  // well.
  world.Run(5, 0.02f);
  auto* built = entity->GetEntity<TiledLogic>(map->TiledDatas.at(4 + 4 * 10));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Data()->ConfigId(), 104001);
  EXPECT_EQ(built->Data()->Tid(), 104);
  auto* pasture = entity->GetEntity<TiledLogic>(map->TiledDatas.at(3 + 3 * 10));
  ASSERT_NE(pasture, nullptr);
  EXPECT_NE(pasture->node()->name().find("Pasture3"), std::string::npos) << "terrain 72";
  // The building changes the tile's ids but not its prefab, which still follows the terrain.
  EXPECT_NE(built->node()->name().find("Pasture2"), std::string::npos);
}

TEST_F(GroundDisplayTest, PanningTheTerrainCreatesNoCell) {
  map = Build(Generated(1200, 1200));
  ASSERT_NE(map, nullptr);
  constexpr int kView = 10, kRow = 600;
  for (int x = 100; x <= 200; ++x) map->RefreshTerrain(x, kRow, kView);
  ExpectWindow(200, kRow, kView);
  // Covers all columns the moving window has touched, from 100 - 10 = 90 to 200 + 9 = 209. Null
  // means that no cell object exists at the position.
  for (int y = kRow - kView; y < kRow + kView; ++y)
    for (int x = 100 - kView; x < 200 + kView; ++x) ASSERT_EQ(map->GetPresidentTiledByPos(x, y), nullptr);
  EXPECT_EQ(map->_lastrefreshIndex, 200 + kRow * 1200);
  // Column 211 lies just outside the last window, which ends at 209, so showing the terrain has
  // not decoded it.
  EXPECT_FALSE(map->IsDecoded(200 + kView + 1 + kRow * 1200));
  for (int i = 0; i < 20; ++i) map->UpdateTile();
  EXPECT_TRUE(map->IsDecoded(200 + kView + 1 + kRow * 1200)) << "decoded around the new centre";
  // Decoding goes in steps around the centre, and 20 of them do not reach as far as (900, 900).
  EXPECT_FALSE(map->IsDecoded(900 + 900 * 1200));
}

TEST_F(GroundDisplayTest, TerrainOfASceneMapDoesNothing) {
  GroundData data;
  map = Ground::Create(&data);
  ASSERT_NE(map, nullptr);
  map->RefreshTerrain(0, 0, 5);
  EXPECT_TRUE(map->TiledDatas.empty());
}

TEST_F(GroundDisplayTest, SelectionLoadDroppedWhenAnotherTypeWasSelected) {
  map = Build(Blank(10, 10));
  ASSERT_NE(map, nullptr);
  Tiled* plain = map->GetTiledByPos(2, 2);
  Tiled* city = map->GetTiledByPos(5, 5);
  Building main;
  // A building with tid 3 makes the selected type 3, where the plain cell gives 1, so the two
  // selections use different effects.
  main.tid = 3;
  city->RefreshBuilding(main);
  map->SetSelectEffect(plain, false);
  EXPECT_EQ(map->m_selecttiledtype, 1);
  // No frame has run since the first selection, so its load is still pending when the type
  // changes.
  map->SetSelectEffect(city, false);
  EXPECT_EQ(map->m_selecttiledtype, 3);
  const std::string land01(GameDef::FX_WorldMap_SelectedLand_01);
  const std::string land07(GameDef::FX_WorldMap_SelectedLand_07);
  EXPECT_TRUE(worldPtr->StepUntil([&] { return Effect(land07) != nullptr; }));
  // Gives the dropped load time to finish, so that its absence below is not just a delay.
  world.Run(5, 0.02f);
  EXPECT_EQ(Effect(land01), nullptr) << "dropped";
  EXPECT_FALSE(map->m_selectDic.contains(land01));
  EXPECT_EQ(Instances(), 1) << "nothing instantiated of the dropped load";
  EXPECT_EQ(Effect(land07)->transform()->position(), city->position);
}

TEST_F(GroundDisplayTest, SelectingTheSameCellRestartsOneEffect) {
  map = Build(Blank(10, 10));
  ASSERT_NE(map, nullptr);
  Tiled* cell = map->GetTiledByPos(2, 2);
  const std::string land01(GameDef::FX_WorldMap_SelectedLand_01);
  map->SetSelectEffect(cell, false);
  map->SetSelectEffect(cell, false);  // both loads pending: the second one finds the first's effect
  EXPECT_TRUE(worldPtr->StepUntil([&] { return Effect(land01) != nullptr; }));
  world.Run(5, 0.02f);
  pf::Node* effect = Effect(land01);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform()->position(), cell->position);
  auto* counter = effect->AddComponent<EnableCounter>();
  // The count is read after the component is added, so an OnEnable call made on adding does not
  // matter. A rise of exactly one then shows that the node was switched off and on once.
  const int enabled = counter->enabled;
  map->SetSelectEffect(cell, false);
  EXPECT_EQ(counter->enabled, enabled + 1) << "restarted";
  EXPECT_TRUE(effect->activeSelf());
  world.Run(5, 0.02f);
  EXPECT_EQ(map->m_selectDic.size(), 1u);
  EXPECT_EQ(Effect(land01), effect);
  EXPECT_EQ(Instances(), 1);

  // Selecting nothing hides the effect but keeps its node, which the checks below still use.
  map->SetSelectEffect(nullptr, false);
  EXPECT_FALSE(effect->activeSelf());
  map->TutorialSelectTiled(2, 2, true);
  const std::string lead(GameDef::FX_WorldMap_Tutorial_Tiled_Select);
  EXPECT_TRUE(worldPtr->StepUntil([&] { return Effect(lead) != nullptr; }));
  // The tutorial effect has its own path and entry, so showing it must not bring the hidden
  // selection back.
  EXPECT_FALSE(effect->activeSelf()) << "another asset";
  map->TutorialSelectTiled(2, 2, false);
  EXPECT_FALSE(Effect(lead)->activeSelf());
}

TEST_F(GroundDisplayTest, SelectionOfABuildingStandsOnItsCentreFacingItsDirection) {
  map = Build(Blank(10, 10));
  ASSERT_NE(map, nullptr);
  // The direction comes from the configuration row and is expected as the yaw in degrees.
  Row(104001, 104, 1).direction = 60;
  Tiled* cell = map->GetTiledByPos(3, 3);
  Building b;
  b.id = 104001;
  b.tid = 104;
  // The centre differs from the selected cell (3, 3), so the position check can tell which of the
  // two was used.
  b.center = {4, 4};
  cell->RefreshBuilding(b);
  map->SetSelectEffect(cell, false);
  const std::string land01(GameDef::FX_WorldMap_SelectedLand_01);
  EXPECT_TRUE(worldPtr->StepUntil([&] { return Effect(land01) != nullptr; }));
  EXPECT_EQ(Effect(land01)->transform()->position(), map->GetTiledByPos(4, 4)->position);
  EXPECT_TRUE(Effect(land01)->transform()->rotation() == pf::Quat::Euler(0, 60, 0));
}

TEST_F(GroundDisplayTest, BridgeSelectionFacesItsFirstCellOrItsDirection) {
  map = Build(Blank(10, 10));
  ASSERT_NE(map, nullptr);
  Row(105001, 105, 1).direction = 30;
  // From cell (3, 2) the first listed cell (4, 2) is one step along +X, which is yaw 90. With no
  // listed cell, or with x = 40 on a map 10 wide, the row's direction 30 applies.
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 2>> list;
    float yaw;
  } cases[] = {{"first cell on the map", {{4, 2}}, 90}, {"empty list", {}, 30}, {"first cell off the map", {{40, 2}}, 30}};
  const std::string land01(GameDef::FX_WorldMap_SelectedLand_01);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tiled* cell = map->GetTiledByPos(3, 2);
    Building b;
    b.id = 105001;
    b.tid = 105;
    b.pos_list = c.list;
    cell->RefreshBuilding(b);
    map->SetSelectEffect(cell, false);
    // The wait matters for the first case only; later cases find the same effect loaded and check
    // that it was turned again.
    EXPECT_TRUE(worldPtr->StepUntil([&] { return Effect(land01) != nullptr; }));
    EXPECT_TRUE(Effect(land01)->transform()->rotation() == pf::Quat::Euler(0, c.yaw, 0))
        << Effect(land01)->transform()->rotation().eulerAngles().y;
  }
}

TEST_F(GroundDisplayTest, TutorialControlEffectNeedsAPathAndTheCityCell) {
  map = Build(Blank(10, 10));
  ASSERT_NE(map, nullptr);
  // 0 means that no effect was shown; the last check expects a positive result.
  EXPECT_EQ(map->TutorialShowControlGfx(""), 0);
  EXPECT_EQ(map->TutorialShowControlGfx("Assets/Fx/Control.prefab"), 0) << "no player";
  MainPlayer::OnLogin(nlohmann::json{{"id", 5}, {"city_pos", {40, 40}}});
  Frames(1);
  ASSERT_NE(MainPlayer::Instance(), nullptr);
  EXPECT_EQ(map->TutorialShowControlGfx("Assets/Fx/Control.prefab"), 0) << "city cell off the map";
  // A second login with the same id moves the city to (7, 7), which is on the 10 by 10 map.
  MainPlayer::OnLogin(nlohmann::json{{"id", 5}, {"city_pos", {7, 7}}});
  Frames(1);
  EXPECT_GT(map->TutorialShowControlGfx("Assets/Fx/Control.prefab"), 0);
}

}  // namespace
}  // namespace hm::test
