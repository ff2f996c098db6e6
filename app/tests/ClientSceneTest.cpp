// The world-map scene as the client wires it: the phase reaches the scene through its hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "app/tests/StartSceneFixture.h"
#include "foundation/entity/EffectLogicHooks.h"
#include "foundation/entry/GameEntry.h"
#include "link/player/WorldMapHooks.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/assets/ContentStore.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIGroup.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "tools/mapgen/MapGenerator.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

// The fixed seed gives the same 80 by 80 map on each run, large enough for cell (40, 40) to have
// all its neighbours. The four encoded files are temporaries that live until Create returns; the
// caller checks the result for null.
std::shared_ptr<Ground> GeneratedGround() {
  MapGenOptions o;
  o.seed = 11;
  o.width = 80;
  o.depth = 80;
  const GeneratedMap map = MapGenerator::Generate(o);
  return Ground::Create(*MapFileEncoder::Encode(map, MapFile::World), *MapFileEncoder::Encode(map, MapFile::Roads),
                        *MapFileEncoder::Encode(map, MapFile::MountainCurves),
                        *MapFileEncoder::Encode(map, MapFile::CityBorders));
}

using ClientSceneTest = test::StartSceneFixture;

TEST_F(ClientSceneTest, ThePhaseStartsAndEndsTheSceneThroughTheClientsHooks) {
  pf::ContentStore::Shared().SetRoots({"content"});
  ASSERT_TRUE(Boot({"NeedGM=false", "NeedLog=false", "BuildMode=LocalFull"}));

  const ProcedureServices::Hooks& hooks = ProcedureServices::Get();
  // These hooks are called directly further down, so a missing one must stop the test here.
  ASSERT_TRUE(hooks.GameSceneInit);
  ASSERT_TRUE(hooks.GameSceneUpdate);
  ASSERT_TRUE(hooks.GameSceneClearAllTroopEntity);
  ASSERT_TRUE(hooks.GameSceneDispose);

  // The phase's camera entry initialises the rig, which gives effects the UI camera's mask.
  ASSERT_TRUE(hooks.CameraInit);
  // The effect hooks are emptied first, so a mask found afterwards can only have come from
  // CameraInit.
  EffectLogicHooks::Set({});
  hooks.CameraInit(0);
  EXPECT_TRUE(EffectLogicHooks::Get().UICameraCullingMask);

  // Disposing of the scene first gives a known start without a map. The empty answer that follows
  // is the baseline, so the later success is the work of GameSceneInit.
  GameScene::Instance()->Dispose();
  EXPECT_FALSE(WorldMapHooks::GetAreaTileds({40, 40}, 1));
  // The phase lives on the stack and the scene keeps a pointer to it, so it has to outlast the
  // scene's run, which GameSceneDispose ends below.
  ProcedureGame phase;
  phase.ground = GeneratedGround();
  ASSERT_NE(phase.ground, nullptr);
  hooks.GameSceneInit(phase);
  // The scene holds the very ground object of the phase, not a copy of it.
  EXPECT_EQ(GameScene::Instance()->GetGround(), phase.ground);
  EXPECT_EQ(GameScene::Instance()->game, &phase);
  // The player layer reaches the map while the scene runs: the cell and its six neighbours.
  std::optional<std::vector<TiledRecord*>> area = WorldMapHooks::GetAreaTileds({40, 40}, 1);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->size(), 7u);
  EXPECT_TRUE(WorldMapHooks::Get().OnAddGrid);
  EXPECT_TRUE(WorldMapHooks::Get().GetRegionUnit);
  // The scene's regions: every city range starts unowned; a region it does not know is -1.
  const std::vector<int> regions = phase.ground->GetAllCityRange();
  ASSERT_FALSE(regions.empty());
  EXPECT_EQ(WorldMapHooks::GetRegionUnit(regions.front()), 0);
  EXPECT_EQ(WorldMapHooks::GetRegionUnit(-12345), -1);
  pf::UIGroup* menu = GameEntry::UI()->GetUIGroup("Menu");
  ASSERT_NE(menu, nullptr);
  // The menus open over several frames, so the scene and then the world are stepped until three
  // forms are there. The limit of 200 passes is 4 s of stepped time; if it runs out, the
  // comparison below fails.
  for (int i = 0; i < 200 && menu->GetAllUIForms().size() < 3; ++i) {
    hooks.GameSceneUpdate();
    world->Step(0.02f);
  }
  std::vector<std::string> open;
  for (pf::UIFormLogic* f : menu->GetAllUIForms()) open.push_back(f->UIFormAssetName());
  // Sorting makes the check independent of the order in which the forms opened. The expected names
  // are not sorted, so they have to be listed in that order already.
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open, (std::vector<std::string>{GameScene::kMainMenuAsset, GameScene::kRightMenuAsset,
                                            GameScene::kTopMenuAsset}));

  // Troops are cleared while the scene is still initialised, and only then is the scene disposed
  // of.
  hooks.GameSceneClearAllTroopEntity();
  hooks.GameSceneDispose();
  EXPECT_FALSE(GameScene::Instance()->IsInit());
  EXPECT_FALSE(WorldMapHooks::GetAreaTileds({40, 40}, 1));
  EXPECT_FALSE(WorldMapHooks::Get().OnAddGrid);
  // The same region gave 0 while the scene ran. Now -1 also stands for having no scene to ask.
  EXPECT_EQ(WorldMapHooks::GetRegionUnit(regions.front()), -1);
  // Unlike the scene hooks, this one may be unset, so it is called only if present.
  if (hooks.CameraUnInit) hooks.CameraUnInit();
  ClientApp::UnwireServices();
  GameEntry::Procedure()->Shutdown();
}

}  // namespace
}  // namespace hm
