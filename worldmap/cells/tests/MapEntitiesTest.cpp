// The smaller map entities: constructions, cities, tiles, banners, bare objects, icons,
// occupation effects, and the camera rig's hook that effects read.
#include <gtest/gtest.h>

#include <optional>

#include "foundation/entity/CastleData.h"
#include "foundation/entity/CityData.h"
#include "foundation/entity/ConstructData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EffectLogicHooks.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/FlagData.h"
#include "foundation/entity/IconData.h"
#include "foundation/entity/TiledData.h"
#include "platform/core/Layers.h"
#include "platform/engine/Camera.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/CityLogic.h"
#include "worldmap/cells/ConstructLogic.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/FlagLogic.h"
#include "worldmap/cells/IconLogic.h"
#include "worldmap/cells/OccupyEffectLogic.h"
#include "worldmap/cells/TiledLogic.h"
#include "worldmap/cells/TiledsData.h"
#include "worldmap/cells/tests/MapEntityFixture.h"

namespace hm::test {
namespace {

constexpr const char* kSite = "Assets/Build/Construction.prefab";
constexpr const char* kTile = "Assets/Tiles/HexTile.prefab";

class MapEntitiesTest : public MapEntityFixture {
 protected:
  // The site nests Brick two levels deep to show how far a layer change reaches. The tile's root
  // carries the TiledsData that TiledLogic writes its ids into.
  MapEntitiesTest() {
    templates->RegisterTemplate(kSite, [] {
      pf::Node* root = pf::Node::Create("Site");
      pf::Node* wall = pf::Node::Create("Wall", root);
      pf::Node::Create("Brick", wall);
      return root;
    });
    templates->RegisterTemplate(kTile, [] {
      pf::Node* root = pf::Node::Create("Tile");
      root->AddComponent<TiledsData>();
      return root;
    });
  }
  // Hooks and layer names are static and outlive a test. The camera rig test changes both, so they
  // are reset here for whichever test runs next.
  ~MapEntitiesTest() override {
    EffectLogicHooks::Set({});
    pf::Layers::Reset();
  }

  // The id names the entity, while tiledId is the map cell that SelectCell has to match.
  std::shared_ptr<ConstructData> Site(int id, int tiledId) {
    return std::make_shared<ConstructData>(id, pf::Vec3{3, 0, 3}, tiledId, 0, 0, 0, "site", BuildTid::Fortress,
                                           std::nullopt, kSite, std::nullopt);
  }
  // FireNow delivers before it returns, so the tests check the result without running a frame.
  void SelectCell(int tiledId) { event->FireNow(this, SelectMapTiled::Create(tiledId)); }
};

TEST_F(MapEntitiesTest, SelectingAConstructionsCellPutsItOnTheOutlineLayerForGood) {
  // Level 2 keeps the site in place when it is shown, so the parking seen later comes from the
  // second selection.
  Level("104", 2);
  Show<ConstructLogic>(kSite, Site(700, 12), EntityGroup::Build);
  auto* site = entity->GetEntity<ConstructLogic>(700);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->node()->layer(), 0);
  SelectCell(12);
  EXPECT_EQ(site->node()->layer(), ConstructLogic::kOutlineLayer);
  // A grandchild of the root: the layer has to be set through the whole hierarchy, not just on the
  // root and its children.
  EXPECT_EQ(site->node()->Find("Wall/Brick")->layer(), ConstructLogic::kOutlineLayer);
  // Level only stores the number and fires no event. The site stays where it is until the
  // selection of cell 13 makes it look at its level again.
  Level("104", 1);
  SelectCell(13);
  EXPECT_EQ(site->node()->layer(), ConstructLogic::kOutlineLayer) << "the layer stays";
  EXPECT_EQ(site->transform()->localPosition(), pf::Vec3(0, -100, 0)) << "another cell runs the soft hide";
  // Taken while the site is still subscribed, so hiding it must lower the count by exactly one.
  const size_t listening = Listeners(SelectMapTiled::EventId);
  entity->HideEntity(700);
  EXPECT_EQ(Listeners(SelectMapTiled::EventId), listening - 1);
}

TEST_F(MapEntitiesTest, TypedRecordAccessorsAnswerNullForAnotherRecord) {
  // A construction shown with a city's record still becomes an entity; its typed accessor answers
  // null instead of misreading the record.
  Show<ConstructLogic>(kSite, std::make_shared<CityData>(701, pf::Vec3{}, Building{}, ""), EntityGroup::Build);
  EXPECT_EQ(entity->GetEntity<ConstructLogic>(701)->Data(), nullptr);
  Show<CityLogic>("Assets/City.prefab", Site(702, 1), EntityGroup::Castle);
  EXPECT_EQ(entity->GetEntity<CityLogic>(702)->Data(), nullptr);
  Show<CityLogic>("Assets/City.prefab", std::make_shared<CityData>(703, pf::Vec3{}, Building{}, ""),
                  EntityGroup::Castle);
  EXPECT_NE(entity->GetEntity<CityLogic>(703)->Data(), nullptr);
}

TEST_F(MapEntitiesTest, CastleSoftHidesByItsBuildingKind) {
  Building building;
  // The building's tid 3 is the detail key "3". Its level 1 is set before the castle is shown, so
  // it starts out parked, and ChangeLevel to 2 brings it back to the record's position.
  building.tid = 3;
  Level("3", 1);
  Show<CastleLogic>("Assets/Castle.prefab", std::make_shared<CastleData>(710, pf::Vec3{8, 0, 8}, building, ""),
                    EntityGroup::Castle);
  auto* castle = entity->GetEntity<CastleLogic>(710);
  EXPECT_EQ(castle->transform()->localPosition(), pf::Vec3(0, -100, 0));
  ChangeLevel("3", 2);
  EXPECT_EQ(castle->transform()->localPosition(), pf::Vec3(8, 0, 8));
}

TEST_F(MapEntitiesTest, TileWritesItsIdsIntoTheViewRecordAndParks) {
  // The entity id 720 and the tile id 4711 differ on purpose: the view record must receive the
  // tile's. The coordinates arrive as a vector and end up in a fixed array of two.
  auto data = std::make_shared<TiledData>(720, 4711, pf::Vec3{5, 0, 9}, std::vector<int>{11, 47}, 3, 2001);
  Show<TiledLogic>(kTile, data);
  auto* tile = entity->GetEntity<TiledLogic>(720);
  ASSERT_NE(tile, nullptr);
  TiledsData* view = tile->tilecomp.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->id, 4711);
  EXPECT_EQ(view->pos, (std::array<int32_t, 2>{11, 47}));
  EXPECT_EQ(view->Indexid, 2001);
  EXPECT_EQ(view->Tid, 3);
  EXPECT_EQ(tile->transform()->position(), pf::Vec3(5, 0, 9));
  tile->SetVisible(false);
  // Hiding a tile moves it to y -100 and leaves its node active, so a check of activeSelf cannot
  // tell whether it is hidden.
  EXPECT_TRUE(tile->node()->activeSelf());
  EXPECT_EQ(tile->transform()->localPosition(), pf::Vec3(0, -100, 0));
}

TEST_F(MapEntitiesTest, BannerAndBareObjectStandAtTheirWorldPositions) {
  Show<FlagLogic>("Assets/Flag.prefab",
                  std::make_shared<FlagData>(730, 12, 21, pf::Vec3{7, 1, 2}, "flag_red", pf::Quat::identity()));
  auto* flag = entity->GetEntity<FlagLogic>(730);
  EXPECT_EQ(flag->transform()->position(), pf::Vec3(7, 1, 2));
  // The record keeps its own asset name, independent of the prefab path passed to Show.
  EXPECT_EQ(flag->Data()->AssetPath(), "flag_red");
  Show<EmptyLogic>("Assets/Smoke.prefab", std::make_shared<EmptyData>(731, 12, 0, pf::Vec3{1, 0, 4},
                                                                      pf::Quat::identity(), "Assets/Smoke.prefab"));
  EXPECT_EQ(entity->GetEntity<EmptyLogic>(731)->transform()->position(), pf::Vec3(1, 0, 4));
}

TEST_F(MapEntitiesTest, IconFacesTheMainCameraEveryFrame) {
  pf::Node* eye = pf::Node::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<pf::Camera>();
  eye->transform()->SetPosition({0, 0, 10});
  Show<IconLogic>("Assets/Icon.prefab",
                  std::make_shared<IconData>(740, IconType::Build, 1, pf::Vec3{}, pf::Quat::identity()));
  auto* icon = entity->GetEntity<IconLogic>(740);
  ASSERT_NE(pf::Camera::main(), nullptr);
  // The camera moves after the icon was shown. Facing it correctly at the start would leave the
  // icon looking along z; only turning again in the next frame gives {1, 0, 0}.
  eye->transform()->SetPosition({10, 0, 0});
  Frames(1);
  EXPECT_LT(pf::Vec3::Angle(icon->transform()->forward(), pf::Vec3(1, 0, 0)), 0.5f);
}

TEST_F(MapEntitiesTest, OccupationEffectEndsAfterThreeSecondsOfScaledTime) {
  Show<OccupyEffectLogic>("Assets/Occupy.prefab", std::make_shared<EntityData>(750), EntityGroup::Effect);
  world.clock().SetTimeScale(0);
  // 200 steps of 0.02 s are 4 s, longer than the effect's life, yet none of it counts at scale 0.
  world.Run(200, 0.02f);
  EXPECT_TRUE(entity->HasEntity(750)) << "scaled time stands still";
  world.clock().SetTimeScale(1);
  // 145 steps add 2.9 s, just short of the end, and the 10 after them bring the sum to 3.1 s. The
  // frames Show ran at normal speed count too and must fit into the 0.1 s left before the first
  // check.
  world.Run(145, 0.02f);
  EXPECT_TRUE(entity->HasEntity(750));
  world.Run(10, 0.02f);
  EXPECT_FALSE(entity->HasEntity(750));
  Show<OccupyEffectLogic>("Assets/Occupy.prefab", std::make_shared<EntityData>(751), EntityGroup::Effect);
  // Hide ends the effect at once, without waiting for the three seconds.
  entity->GetEntity<OccupyEffectLogic>(751)->Hide();
  EXPECT_FALSE(entity->HasEntity(751));
}

TEST_F(MapEntitiesTest, CameraRigInitGivesEffectsTheUICameraMask) {
  ASSERT_TRUE(pf::Layers::SetName(22, "Story"));
  pf::Node* ui = pf::Node::Create("UI Camera");
  auto* camera = ui->AddComponent<pf::Camera>();
  camera->cullingMask = pf::Layers::MaskOf(22);
  CameraController* rig = CameraController::Instance();
  rig->m_UICamera = pf::Ref<pf::Camera>(camera);
  // Assigning the rig's camera publishes nothing by itself; the mask becomes readable once Init
  // has run.
  EXPECT_EQ(EffectLogicHooks::UICameraCullingMask(), std::nullopt);
  rig->Init(0);
  EXPECT_EQ(EffectLogicHooks::UICameraCullingMask(), pf::Layers::MaskOf(22));
  auto data = std::make_shared<EffectData>(-9, pf::Vec3{}, 0.0f, nullptr, false, 0);
  Show<EffectLogic>("Assets/Fx/Story.prefab", data, EntityGroup::Effect);
  // The camera's mask holds just layer 22, and the effect's node is put on that layer.
  EXPECT_EQ(entity->GetEntity<EffectLogic>(-9)->node()->layer(), 22);
  // The hook reads the camera at each call instead of keeping the mask from Init, so the answer
  // changes as soon as the camera is gone.
  pf::DestroyImmediate(ui);
  EXPECT_EQ(EffectLogicHooks::UICameraCullingMask(), std::nullopt) << "a destroyed camera reads as none";
}

}  // namespace
}  // namespace hm::test
