/*
 * Builds the client's start scene and checks the state it leaves behind: the service slots and
 * first procedure, the layer and quality tables, and the null result for settings that cannot be
 * found. The successful builds run one frame on stepped clocks, after which the tests reach the
 * services through GameEntry's static accessors. Those tests shut the procedures down while the
 * world still exists, then let it go before clearing the main-thread queue. Content roots,
 * preferences, device overrides and quality levels are also reached through static calls, so the
 * test that changes them restores or resets them at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/StartScene.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/QualityComponent.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerHooksInstaller.h"
#include "link/procedure/ProcedureFlash.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"
#include "platform/engine/SortingLayers.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/WebRequestComponent.h"
#include "ui/adapt/AdaptManager.h"

namespace hm {
namespace {

TEST(StartSceneTest, FillsTheServiceSlotsAndEntersTheSplash) {
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  {
    // The inner scope destroys the world before the queue is cleared below, so work left on the
    // queue during teardown is dropped too.
    pf::World world;
    world.clock().UseSteppedSources();
    StartScene::Options options;
    // Each override is a name and a value joined by an equals sign. Both are read back from the
    // base service further down, which shows that they reached it.
    options.overrides = {"NeedGM=false", "BuildMode=LocalFull"};
    pf::Node* root = StartScene::Build(world, options);
    ASSERT_NE(root, nullptr);
    world.Step(0.02f);
    // Every framework service is there, so start-up succeeds.
    EXPECT_TRUE(GameEntry::IsReady());
    // Two null pointers would also compare equal, so the next line rules that case out.
    EXPECT_EQ(GameEntry::WebRequest(), root->GetComponent<pf::WebRequestComponent>());
    EXPECT_NE(GameEntry::WebRequest(), nullptr);
    EXPECT_EQ(GameEntry::Network(), root->GetComponent<pf::NetworkComponent>());
    // Every service this tree carries is in its slot; the Lua host waits for the boot step.
    EXPECT_NE(GameEntry::Base(), nullptr);
    EXPECT_NE(GameEntry::Event(), nullptr);
    EXPECT_NE(GameEntry::Procedure(), nullptr);
    EXPECT_NE(GameEntry::UI(), nullptr);
    EXPECT_NE(GameEntry::Scene(), nullptr);
    EXPECT_NE(GameEntry::Setting(), nullptr);
    EXPECT_NE(GameEntry::Timer(), nullptr);
    EXPECT_NE(GameEntry::GameCfg(), nullptr);
    EXPECT_NE(GameEntry::BadWords(), nullptr);
    EXPECT_NE(GameEntry::SubScenesComp(), nullptr);
    EXPECT_NE(GameEntry::GfxComponent(), nullptr);
    EXPECT_NE(GameEntry::RoutineComp(), nullptr);
    EXPECT_NE(GameEntry::TimeComp(), nullptr);
    EXPECT_NE(GameEntry::QualityComp(), nullptr);
    EXPECT_NE(GameEntry::EventReportComp(), nullptr);
    EXPECT_EQ(GameEntry::LuaComp(), nullptr);
    // Orientation adapters in the forms find their manager.
    EXPECT_NE(AdaptManager::Instance(), nullptr);
    // The settings come from the command line and hold.
    EXPECT_FALSE(GameEntry::Base()->NeedGM());
    EXPECT_EQ(GameEntry::Base()->BuildMode(), pf::Build_Mode::LocalFull);
    // The cast gives null both when there is no current procedure and when it is of another type,
    // so one check covers the two cases.
    EXPECT_NE(dynamic_cast<ProcedureFlash*>(GameEntry::Procedure()->CurrentProcedure()), nullptr);
    // The group name is streamed into the failure message, since the line number alone would not
    // tell which pass of the loop failed.
    for (const char* group : {"Default", "Menu", "ExclusiveTips", "Tips", "Debug"}) {
      EXPECT_TRUE(GameEntry::UI()->HasUIGroup(group)) << group;
    }
    // The procedures must end here, while the world that holds their services is still alive.
    GameEntry::Procedure()->Shutdown();
  }
  pf::MainThread::Clear();
}

TEST(StartSceneTest, LoadsLayersAndQualityLevelsAndTheLoginSwitchesThePipeline) {
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  const auto roots = pf::ContentStore::Shared().Roots();
  pf::ContentStore::Shared().SetRoots({"content"});
  PlayerHooksInstaller::Install();
  // Cleared before and after the test, so saved values neither influence this run nor carry over
  // into the next one.
  pf::Prefs::DeleteAll();
  // The device figures are fixed so that the quality level chosen below does not depend on the
  // machine running the test. They are set before the scene is built and cleared at the end.
  pf::DeviceInfo::Overrides strong;
  strong.systemMemorySize = 8000;
  strong.graphicsMemorySize = 4096;
  strong.processorCount = 8;
  strong.is64BitProcess = true;
  pf::DeviceInfo::SetOverrides(strong);
  {
    pf::World world;
    world.clock().UseSteppedSources();
    StartScene::Options options;
    options.overrides = {"NeedGM=false", "BuildMode=LocalFull"};
    ASSERT_NE(StartScene::Build(world, options), nullptr);
    world.Step(0.02f);
    // The test loads no layer, sorting or quality tables itself; it relies on the scene build for
    // them.
    EXPECT_EQ(pf::Layers::NameToLayer("HUD"), 18);
    EXPECT_EQ(pf::Layers::NameToLayer("Player"), 8);
    EXPECT_EQ(pf::SortingLayers::GetLayerValueFromName("Road"), 3);
    ASSERT_EQ(pf::QualitySettings::count(), 4);
    // This is the starting point for the switch: level 0 before login, level 2 after Init. Without
    // this check, a build that already started at level 2 would pass as well.
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 0);

    // What the login phase does with the login reply.
    MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 4321})"));
    GameEntry::QualityComp()->Init();
    EXPECT_EQ(GameEntry::QualityComp()->QualityLevel(), QualityLevel::HIGH_FIDELITY);
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 2);
    auto* pipeline = dynamic_cast<pf::ForwardPipelineAsset*>(pf::QualitySettings::renderPipeline());
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->name, "Pipeline-HighFidelity");
    GameEntry::Procedure()->Shutdown();
  }
  // The undoing starts only after the inner scope has destroyed the world, so nothing in the scene
  // sees the tables or overrides disappear.
  pf::DeviceInfo::ClearOverrides();
  pf::Prefs::DeleteAll();
  PlayerHooksInstaller::Uninstall();
  pf::QualitySettings::Reset();
  pf::SortingLayers::Reset();
  pf::Layers::Reset();
  pf::ContentStore::Shared().SetRoots(roots);
  pf::MainThread::Clear();
}

TEST(StartSceneTest, RefusesABadSettingsFile) {
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::World world;
  StartScene::Options options;
  // The path leads to no file, and Build must answer with null instead of a root. No frame is
  // stepped, as there is no scene to run.
  options.settingsFile = "no/such/settings.json";
  EXPECT_EQ(StartScene::Build(world, options), nullptr);
  pf::MainThread::Clear();
}

}  // namespace
}  // namespace hm
