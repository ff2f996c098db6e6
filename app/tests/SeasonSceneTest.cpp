// The season scene as the client loads it: every component type it names is one the client
// registers, and its volume grades the map.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StartScene.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"
#include "platform/testkit/LogCapture.h"
#include "platform/testkit/TestWorld.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/scene/ColorLookupData.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

// Runs the whole path from asset to graded map: the scene is loaded into a stepped world,
// GameScene finds its objects there, and a time of day given to ColorLookupData must then show up
// in both the icon and the volume's effect.
TEST(SeasonSceneTest, TheClientLoadsTheSceneAndItsVolumeGradesTheMap) {
  StartScene::RegisterFormTypes();
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::ContentStore store;
  store.AddRoot("content");
  // The shared store is used outside this test as well, so its roots are kept here and put back
  // after the scene has been disposed.
  const std::vector<std::filesystem::path> roots = pf::ContentStore::Shared().Roots();
  pf::ContentStore::Shared().SetRoots({"content"});
  pf::Addressables assets(store);
  pf::World world;
  world.clock().UseSteppedSources();
  pf::LogCapture log;
  auto h = assets.LoadSceneAsync("Assets/GameMain/Scenes/SeasonScene.morva", pf::LoadSceneMode::Additive);
  // The load finishes over several frames, so the world is stepped until the handle is done, for
  // at most five seconds. The result is read only after that.
  ASSERT_TRUE(pf::StepUntil([&] { world.Step(0.02f); }, [&] { return h.IsDone(); },
                            pf::StepLimit::Time(std::chrono::seconds(5))));
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  // Other log output is tolerated; a line fails the test only when it carries the prefab loader's
  // tag.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("[PrefabLoader]"), std::string::npos) << line;
  world.Step(0.02f);

  GameScene::Instance()->Dispose();
  auto scene = GameScene::Instance();
  // The scene must be loaded by now, because the lookup and volume references checked below are
  // read right after this call.
  scene->FindSceneObjects();
  ColorLookupData* data = scene->_colorLookupData.Get();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(scene->_volume.Get(), nullptr);
  EXPECT_EQ(data->_volume.Get(), scene->_volume.Get());
  ASSERT_NE(data->ColorLookupEffect(), nullptr);
  // The first number is a whole count of days (19723 * 86400), so adding 25200 seconds gives seven
  // in the morning. Both checks below read the row at ColorLookupIndex(), so they hold for
  // whichever row that hour selects.
  data->SetTimeClick(1704067200 + 7 * 3600);  // 07:00 UTC
  EXPECT_EQ(scene->GetDayNightIcon(), data->_datas[data->ColorLookupIndex()].icon);
  EXPECT_EQ(data->ColorLookupEffect()->texture().texture, data->_datas[data->ColorLookupIndex()].texture);
  scene->Dispose();
  pf::ContentStore::Shared().SetRoots(roots);
  pf::MainThread::Clear();
}

}  // namespace
}  // namespace hm
