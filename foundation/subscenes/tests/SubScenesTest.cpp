/*
 * Runs the sub-scene service against real event and scene services, with a loader that builds
 * small scenes in place of assets. A test requests scenes, runs frames so that the loads arrive,
 * and then checks the records, the preview components and the lights. Requests are noted at once
 * but answered in later frames, so a check made before Frames sees the loading state. The hooks
 * and the light probes are static, so the fixture sets them up and clears them around each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entry/tests/ServicesFixture.h"
#include "foundation/subscenes/HeroPreviewScene.h"
#include "foundation/subscenes/SubScenesComponent.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Light.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/SceneComponent.h"

namespace hm::test {
namespace {

// Notes each hook call. Entering and leaving still go through the base class, so IsEnabled follows
// as it would in a plain preview.
class RecordingPreview : public HeroPreviewScene {
 public:
  void FirstEnter3DScene() override { ++firstEnters; }
  void Enter3DSceneUI(const std::string& sceneName, const std::vector<std::any>& args) override {
    HeroPreviewScene::Enter3DSceneUI(sceneName, args);
    // Both at and any_cast throw if the flag is missing or not a bool, so a wrong argument list
    // fails the test.
    enterArgs.push_back(std::any_cast<bool>(args.at(0)));
  }
  void Leave3DSceneUI(bool keep) override {
    HeroPreviewScene::Leave3DSceneUI(keep);
    leaves.push_back(keep);
  }
  int firstEnters = 0;
  std::vector<bool> enterArgs;
  std::vector<bool> leaves;
};

// Builds each loaded scene: preview scenes get a root with the preview component and a light
// below its lights root; names in `empty` get no roots, names in `bare` a root without it.
class SceneLoader : public pf::AssetLoader {
 public:
  void LoadScene(pf::World& world, const std::string& asset, int priority, SceneDone done) override {
    loads.push_back(asset);
    pf::World* w = &world;
    // Building the scene is put off, which gives the tests a span in which it is still loading.
    Later([this, w, asset, priority, done] {
      (void)priority;
      const std::string name = SceneNameOf(asset);
      pf::Scene* scene = w->CreateScene(name, asset);
      if (!empty.count(name)) {
        pf::Node* root = pf::Node::Create(name + "Root");
        w->MoveToScene(root, scene);
        if (!bare.count(name)) {
          auto* preview = root->AddComponent<RecordingPreview>();
          pf::Node* lights = pf::Node::Create("Lights", root);
          pf::Node::Create("Sun", lights)->AddComponent<pf::Light>();
          preview->m_LightsRoot = lights;
        }
      }
      done(scene, {});
    });
  }
  std::vector<std::string> loads;
  std::set<std::string> empty;
  std::set<std::string> bare;
};

// Puts the services on one node in a fresh setup for each test. FillGameEntry has to come before
// Init, because Init gets the event service from GameEntry.
class SubScenesTest : public ServicesFixture {
 protected:
  SubScenesTest() {
    // Real probes rather than null, so that a test can tell kept or restored probes from cleared
    // ones.
    pf::LightmapSettings::lightProbes = std::make_shared<pf::LightProbes>("map");
    pf::Node* services = pf::Node::Create("Services");
    auto* base = services->AddComponent<pf::BaseComponent>();
    loader = std::make_shared<SceneLoader>();
    base->SetAssetLoader(loader);
    services->AddComponent<pf::EventComponent>();
    scenes = services->AddComponent<pf::SceneComponent>();
    sub = services->AddComponent<SubScenesComponent>();
    FillGameEntry();
    sub->Init();
  }
  ~SubScenesTest() override {
    // Static hooks would otherwise carry over into the next test.
    SubScenesComponent::SetPhaseScenes({});
    pf::LightmapSettings::lightProbes.reset();
  }
  // The default of two frames is enough for a requested scene to be built and its event to be
  // handled.
  void Frames(int n = 2) { world.Run(n, 0.02f); }
  RecordingPreview* Preview(const std::string& name) {
    return dynamic_cast<RecordingPreview*>(sub->GetHeroPreviewSceneData(name));
  }
  // A loaded preview scene, entered nowhere yet.
  RecordingPreview* Loaded(const std::string& name) {
    sub->LoadHeroPreviewScene(name, nullptr);
    Frames();
    return Preview(name);
  }

  std::shared_ptr<SceneLoader> loader;
  pf::SceneComponent* scenes = nullptr;
  SubScenesComponent* sub = nullptr;
};

TEST_F(SubScenesTest, LoadedPreviewIsHiddenActiveAndKeepsTheProbesInForce) {
  std::vector<HeroPreviewScene*> answers;
  sub->LoadHeroPreviewScene("H_Ann", [&](HeroPreviewScene* s) { answers.push_back(s); });
  // No frame has run yet, so the request is out but unanswered.
  EXPECT_TRUE(sub->IsSceneLoading("H_Ann"));
  EXPECT_EQ(loader->loads, std::vector<std::string>{"Assets/Art/Environment/Map/Map_HeroShow/H_Ann.morva"});
  Frames();
  ASSERT_TRUE(sub->IsSceneLoaded("H_Ann"));
  RecordingPreview* preview = Preview("H_Ann");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(answers, std::vector<HeroPreviewScene*>{preview});
  EXPECT_FALSE(preview->IsEnabled());
  EXPECT_EQ(world.activeScene()->name(), "H_Ann");
  // The loader creates the light with its default mask; the service narrows it on arrival.
  EXPECT_EQ(preview->m_LightsRoot->Find("Sun")->GetComponent<pf::Light>()->cullingMask, 4096);
  EXPECT_EQ(sub->GetSceneLightProbes("H_Ann"), pf::LightmapSettings::lightProbes);
}

TEST_F(SubScenesTest, RequestingALoadedSceneAnswersAtOnceWithAWarning) {
  RecordingPreview* preview = Loaded("H_Ann");
  ASSERT_NE(preview, nullptr);
  LogCapture log;
  HeroPreviewScene* answer = nullptr;
  sub->LoadHeroPreviewScene("H_Ann", [&](HeroPreviewScene* s) { answer = s; });
  EXPECT_EQ(answer, preview);
  EXPECT_EQ(log.Count("The scene:H_Ann just loaded."), 1);
  // Still the one load made by Loaded, so the second request did not reach the loader.
  EXPECT_EQ(loader->loads.size(), 1u);
}

TEST_F(SubScenesTest, ARequestWhileLoadingLoadsOnceAndAnswersBoth) {
  int first = 0, second = 0;
  sub->LoadHeroPreviewScene("H_Ann", [&](HeroPreviewScene*) { ++first; });
  sub->LoadHeroPreviewScene("H_Ann", [&](HeroPreviewScene*) { ++second; });
  // Runs longer than one load needs, so a second load or a repeated answer would show up in the
  // counts.
  Frames(4);
  EXPECT_EQ(loader->loads.size(), 1u);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(SubScenesTest, HidingALoadingSceneDropsItsCallbackAndItArrivesHidden) {
  bool called = false;
  sub->LoadHeroPreviewScene("H_Ann", [&](HeroPreviewScene*) { called = true; });
  // Comes before any frame, so the record is still loading and hiding it clears the callback
  // instead of touching a preview.
  sub->Hide3DScene("H_Ann");
  Frames();
  EXPECT_FALSE(called);
  ASSERT_NE(Preview("H_Ann"), nullptr);
  EXPECT_FALSE(Preview("H_Ann")->IsEnabled());
}

TEST_F(SubScenesTest, EnteringASceneStillLoadingHidesTheOthersAndShowsNothing) {
  RecordingPreview* ann = Loaded("H_Ann");
  sub->Enter3DScene("H_Ann");
  EXPECT_TRUE(ann->IsEnabled());
  sub->LoadHeroPreviewScene("H_Bob", nullptr);
  // H_Bob has a record but no preview yet, so the only visible effect is that H_Ann is hidden.
  sub->Enter3DScene("H_Bob");
  EXPECT_FALSE(ann->IsEnabled());
  // The visit still belongs to H_Ann, since a scene that cannot be shown does not take it over.
  EXPECT_EQ(sub->FirstSceneName(), "H_Ann");
  Frames();
  EXPECT_FALSE(Preview("H_Bob")->IsEnabled());
}

// Follows two visits. The first goes Ann, Bob, Ann and is started by Ann, so Ann gets true then
// false, and Bob gets false.
TEST_F(SubScenesTest, OnlyTheFirstEntryOfAVisitStartsIt) {
  RecordingPreview* ann = Loaded("H_Ann");
  RecordingPreview* bob = Loaded("H_Bob");
  sub->Enter3DScene("H_Ann");
  sub->Enter3DScene("H_Bob");
  sub->Enter3DScene("H_Ann");
  EXPECT_EQ(ann->firstEnters, 1);
  EXPECT_EQ(ann->enterArgs, (std::vector<bool>{true, false}));
  EXPECT_EQ(bob->enterArgs, std::vector<bool>{false});
  EXPECT_TRUE(ann->IsEnabled());
  EXPECT_FALSE(bob->IsEnabled());

  // Bob gets no leave call, although he was entered during the visit, because only the scene that
  // started it is told.
  sub->Leave3DScene(true);
  EXPECT_EQ(ann->leaves, std::vector<bool>{true});
  EXPECT_TRUE(bob->leaves.empty());
  EXPECT_EQ(sub->FirstSceneName(), "");
  EXPECT_FALSE(ann->IsEnabled());
  // With the first name cleared, this entry starts a second visit. Bob's arguments grow from false
  // to false, true.
  sub->Enter3DScene("H_Bob");
  EXPECT_EQ(bob->firstEnters, 1);
  EXPECT_EQ(bob->enterArgs, (std::vector<bool>{false, true}));
}

TEST_F(SubScenesTest, ForgettingEverySceneMakesTheNextRequestLoadAnew) {
  Loaded("H_Ann");
  // Left loading on purpose, so that both a loaded and a loading record are dropped.
  sub->LoadHeroPreviewScene("H_Bob", nullptr);
  sub->UnloadAllHeroScene();
  for (const char* name : {"H_Ann", "H_Bob"}) {
    EXPECT_FALSE(sub->IsSceneLoaded(name));
    EXPECT_FALSE(sub->IsSceneLoading(name));
    EXPECT_FALSE(sub->ContainsSceneOperation(name));
  }
  EXPECT_EQ(sub->GetHeroPreviewSceneData(""), nullptr);
  // The scene service unloads the scenes themselves before anything is requested again.
  scenes->UnloadScene(SubScenesComponent::HeroSceneAsset("H_Ann"));
  // H_Bob arrives in these frames too, but no record is waiting for it.
  Frames();
  sub->LoadHeroPreviewScene("H_Ann", nullptr);
  EXPECT_TRUE(sub->IsSceneLoading("H_Ann"));
  Frames();
  EXPECT_TRUE(sub->IsSceneLoaded("H_Ann"));
}

// Covers a scene without roots and one whose root lacks the component. Both keep a record that is
// neither loading nor loaded, and neither request is answered.
TEST_F(SubScenesTest, ScenesWithoutTheirPreviewComponentNeverAnswer) {
  loader->empty.insert("H_Empty");
  loader->bare.insert("H_Bare");
  LogCapture log;
  bool called = false;
  sub->LoadHeroPreviewScene("H_Empty", [&](HeroPreviewScene*) { called = true; });
  sub->LoadHeroPreviewScene("H_Bare", [&](HeroPreviewScene*) { called = true; });
  Frames();
  EXPECT_FALSE(called);
  for (const char* name : {"H_Empty", "H_Bare"}) {
    EXPECT_TRUE(sub->ContainsSceneOperation(name));
    EXPECT_FALSE(sub->IsSceneLoading(name));
    EXPECT_FALSE(sub->IsSceneLoaded(name));
  }
  // Only the bare scene logs this, because the empty one is given up before the component is
  // looked for.
  EXPECT_EQ(log.Count("ERROR!!! Can not found 'HeroPreviewSceneData' at SceneRoot."), 1);
}

TEST_F(SubScenesTest, SceneNamesWithAPathAreRefused) {
  LogCapture log;
  for (const char* name : {"../Secret/X", "a/b", "a\\b", ""}) sub->LoadHeroPreviewScene(name, nullptr);
  EXPECT_TRUE(loader->loads.empty());
  // One error for each of the four names, the empty one included.
  EXPECT_EQ(log.lines.size(), 4u);
}

TEST_F(SubScenesTest, MainLightIsFoundInThePhaseSceneAndCachedWhileItLives) {
  LogCapture log;
  // No hooks are set yet, so the scene name comes out empty and the search ends in the error.
  sub->SetMainSceneLightEnable(false);
  EXPECT_EQ(log.Count("[SubScenesComponent] GetMainLight Fail"), 1);

  // The nodes created below belong to this scene, so the search can find their light.
  SubScenesComponent::SetPhaseScenes({[] { return std::string("Main"); }, nullptr});
  pf::Node* mapRoot = pf::Node::Create("Map");
  auto* light = pf::Node::Create("Sun", mapRoot)->AddComponent<pf::Light>();
  sub->SetMainSceneLightEnable(false);
  EXPECT_FALSE(light->enabled());
  EXPECT_EQ(sub->MainSceneLight(), light);
  sub->SetMainSceneLightEnable(true);
  EXPECT_TRUE(light->enabled());

  // The cached reference goes null with the light, so the next switch has to search again and
  // finds the second light.
  pf::DestroyImmediate(mapRoot);
  EXPECT_EQ(sub->MainSceneLight(), nullptr);
  auto* next = pf::Node::Create("Sun2")->AddComponent<pf::Light>();
  sub->SetMainSceneLightEnable(false);
  EXPECT_FALSE(next->enabled());
}

TEST_F(SubScenesTest, StageSceneSwitchesLightsAndProbesAndBack) {
  SubScenesComponent::SetPhaseScenes({[] { return std::string("Main"); }, [] { return std::string("Main"); }});
  auto* light = pf::Node::Create("Sun")->AddComponent<pf::Light>();
  auto probes = pf::LightmapSettings::lightProbes;
  sub->ShowZavuvezuDodevaScene();
  // Cleared by the call itself, before the stage scene has arrived.
  EXPECT_EQ(pf::LightmapSettings::lightProbes, nullptr);
  EXPECT_EQ(scenes->GetSceneOrder(SubScenesComponent::kStageSceneAsset), 1200);
  Frames();
  // Arrival is what makes the stage scene active and turns the map's light off, hence the frames
  // in between.
  EXPECT_EQ(world.activeScene()->name(), "H_ZavuvezuDodeva_Show");
  EXPECT_FALSE(light->enabled());
  sub->HideZavuvezuDodevaScene();
  EXPECT_EQ(world.activeScene()->name(), "Main");
  EXPECT_EQ(pf::LightmapSettings::lightProbes, probes);
  EXPECT_TRUE(light->enabled());
  // The light was switched on through the cached reference, which is then let go.
  EXPECT_EQ(sub->MainSceneLight(), nullptr);
  Frames();
  EXPECT_FALSE(scenes->SceneIsLoaded(SubScenesComponent::kStageSceneAsset));
}

TEST_F(SubScenesTest, DisposedServiceIgnoresArrivingScenes) {
  // The fixture has already called Init; after this repeat, a single Dispose must still end the
  // subscription.
  sub->Init();
  sub->Dispose();
  EXPECT_FALSE(sub->IsSubscribed());
  bool called = false;
  sub->LoadHeroPreviewScene("H_Ann", [&](HeroPreviewScene*) { called = true; });
  Frames();
  EXPECT_FALSE(called);
  // Only the arrival handler ends the loading state, so without a subscription the record stays as
  // it was.
  EXPECT_TRUE(sub->IsSceneLoading("H_Ann"));
  EXPECT_EQ(GameEntry::SubScenesComp(), sub);
}

// Works without the service fixture, with a world of its own. The types are registered before the
// prefab text is parsed, since it refers to components and fields by name.
TEST(HeroPreviewSceneTest, LightsRootFollowsTheCopyOfAPrefab) {
  pf::World world;
  HeroPreviewScene::RegisterType();
  pf::EngineTypes::Register();
  std::unique_ptr<pf::Node> prefab = pf::PrefabLoader::Parse(
      R"({"name": "Root", "components": [{"type": "HeroPreviewScene", "m_LightsRoot": "Lights"}],
          "children": [{"name": "Lights", "children": [{"name": "Sun", "components": [{"type": "Light", "cullingMask": 8}]}]}]})",
      "test");
  ASSERT_NE(prefab, nullptr);
  pf::Node* copy = pf::Instantiate(*prefab);
  auto* preview = copy->GetComponent<HeroPreviewScene>();
  ASSERT_NE(preview, nullptr);
  // The reference must point into the copy; one left on the prefab's node would switch the wrong
  // lights.
  EXPECT_EQ(preview->m_LightsRoot.Get(), copy->Find("Lights"));
  EXPECT_EQ(copy->Find("Lights/Sun")->GetComponent<pf::Light>()->cullingMask, 8);
  preview->SetEnable(false);
  EXPECT_FALSE(copy->Find("Lights")->activeSelf());
  EXPECT_EQ(copy->transform()->localScale(), pf::Vec3::zero());
  preview->SetEnable(true);
  EXPECT_TRUE(copy->Find("Lights")->activeSelf());
  EXPECT_EQ(copy->transform()->localScale(), pf::Vec3::one());
}

}  // namespace
}  // namespace hm::test
