/*
 * Tests how the effect service carries an effect from registration to removal, using a loader that
 * holds loads until the test answers or fails them. A registration yields an id, the answered load
 * delivers a node, the service places and starts the effect on it, and a periodic sweep updates it
 * and drops it once it has ended. The tests step the world in frames of 0.05 s, so they can look
 * at the state between a request, its answer and the next frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/entry/tests/ServicesFixture.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/QualityComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "foundation/time/TimeComponent.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/UIParticle.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"

namespace hm::test {
namespace {

// Holds every load until the test answers it. Instances: "NoGfx" assets have no effect
// component, "UI" assets carry a UI-particle component, "Life2" effects live 2 s.
class HeldLoader : public pf::AssetLoader {
 public:
  struct Pending {
    std::string asset;
    InstanceDone done;
  };
  // Records the request twice: pending shrinks as loads are answered, while assets keeps the full
  // history in request order for the delay tests.
  void LoadInstance(const std::string& asset, int, InstanceDone done) override {
    pending.push_back({asset, std::move(done)});
    assets.push_back(asset);
  }
  // Answers the oldest load; returns the instance.
  pf::Node* Answer() {
    // Needs a pending load, since front() on an empty vector is undefined. The entry is moved out
    // and erased before its callback runs, so a load requested from inside the callback cannot
    // disturb it.
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    pf::Node* n = pf::Node::Create(p.asset);
    if (p.asset.find("NoGfx") == std::string::npos) {
      auto* gfx = n->AddComponent<RD_Gfx>();
      if (p.asset.find("Life2") != std::string::npos) gfx->m_fLifeTime = 2;
    }
    if (p.asset.find("UI") != std::string::npos) n->AddComponent<pf::UIParticle>();
    p.done(n, {});
    return n;
  }
  // Answers the oldest load with a null node and an error text; like Answer, it needs a pending
  // load.
  void Fail() {
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    p.done(nullptr, "missing");
  }
  std::vector<Pending> pending;
  std::vector<std::string> assets;
};

class GfxTest : public ServicesFixture {
 protected:
  GfxTest() {
    // The id counter is static and would carry over from an earlier test; zero makes the first id
    // 1.
    GfxComponent::ID = 0;
    pf::Node* services = pf::Node::Create("Services");
    auto* base = services->AddComponent<pf::BaseComponent>();
    loader = std::make_shared<HeldLoader>();
    // The fixture keeps its own handle on the loader it installs, so tests can answer requests
    // made through the services.
    base->SetAssetLoader(loader);
    services->AddComponent<pf::EventComponent>();
    time = services->AddComponent<TimeComponent>();
    gfx = services->AddComponent<GfxComponent>();
    FillGameEntry();
  }
  void Frame() { world.Step(kDt); }
  void Frames(int n) { world.Run(n, kDt); }

  static constexpr float kDt = 0.05f;
  std::shared_ptr<HeldLoader> loader;
  TimeComponent* time = nullptr;
  GfxComponent* gfx = nullptr;
};

TEST_F(GfxTest, IdsCountFromOneForImmediateAndDelayedEffects) {
  EXPECT_EQ(gfx->RegisterGfx("Assets/Fx/A.prefab", nullptr, nullptr), 1);
  // Delayed effects take their id at registration, not when they load, so the two kinds share one
  // sequence.
  EXPECT_EQ(gfx->RegisterDelayGfx("Assets/Fx/B.prefab", nullptr, 0.5f, {}, false, nullptr), 2);
  EXPECT_EQ(gfx->RegisterGfx("Assets/Fx/C.prefab", nullptr, {1, 0, 0}, nullptr), 3);
}

TEST_F(GfxTest, IdsAfterTheLastIntStartAgainAtOneSkippingIdsInUse) {
  EXPECT_EQ(gfx->RegisterGfx("Assets/Fx/A.prefab", nullptr, nullptr), 1);
  // One step short of the limit: the next id is INT_MAX, then counting restarts at 1. The first
  // effect still holds 1, so the third registration gets 2.
  GfxComponent::ID = INT_MAX - 1;
  EXPECT_EQ(gfx->RegisterDelayGfx("Assets/Fx/B.prefab", nullptr, 1.0f, {}, false, nullptr), INT_MAX);
  EXPECT_EQ(gfx->RegisterGfx("Assets/Fx/C.prefab", nullptr, nullptr), 2);
}

TEST_F(GfxTest, LoadedEffectIsPlacedUnderItsParentAndStarted) {
  pf::Node* parent = pf::Node::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  std::vector<int> created;
  const int id = gfx->RegisterGfx("Assets/Fx/A.prefab", parent->transform(), {1, 2, 3}, {2, 2, 2}, false,
                                  [&](int i) { created.push_back(i); });
  // The id is known at once, but there is no effect to find until the load is answered.
  EXPECT_EQ(gfx->FindGfxData(id), nullptr);
  pf::Node* instance = loader->Answer();
  ASSERT_EQ(created, std::vector<int>{id});
  RD_Gfx* effect = gfx->FindGfxData(id);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->node(), instance);
  EXPECT_TRUE(effect->IsInit());
  EXPECT_TRUE(effect->IsActive());
  EXPECT_EQ(instance->parent(), parent);
  // The position is local to the parent: with the parent at x = 10 the instance still reads (1, 2,
  // 3).
  EXPECT_EQ(instance->transform()->localPosition(), pf::Vec3(1, 2, 3));
  EXPECT_EQ(instance->transform()->localScale(), pf::Vec3(2, 2, 2));
  EXPECT_EQ(instance->GetComponent<pf::UIParticle>(), nullptr);
}

TEST_F(GfxTest, UnregisterWhileLoadingNeverCallsBack) {
  bool called = false;
  const int id = gfx->RegisterGfx("Assets/Fx/A.prefab", nullptr, [&](int) { called = true; });
  gfx->UnregisterGfx(id);
  // A load under way cannot be dropped at once, so the record stays to receive the answer, though
  // the effect can no longer be found.
  EXPECT_TRUE(gfx->IsRegistered(id));
  EXPECT_EQ(gfx->FindGfxData(id), nullptr);
  pf::Ref<pf::Node> instance(loader->Answer());
  EXPECT_FALSE(called);
  EXPECT_FALSE(gfx->IsRegistered(id));
  // The record went with the answer, but destroying the node takes effect with the next frame,
  // when the reference becomes null.
  Frame();
  EXPECT_EQ(instance.Get(), nullptr);
}

TEST_F(GfxTest, ShortDelayLoadsAtOnceAndLongDelayWaitsForItsTime) {
  // Half a millisecond counts as no delay, so the request reaches the loader without a frame
  // passing.
  const int now = gfx->RegisterDelayGfx("Assets/Fx/UI.prefab", nullptr, 0.0005f, {0, 1, 0}, true, nullptr);
  ASSERT_EQ(loader->pending.size(), 1u);
  pf::Node* instance = loader->Answer();
  EXPECT_EQ(instance->transform()->localPosition(), pf::Vec3(0, 1, 0));
  ASSERT_NE(instance->GetComponent<pf::UIParticle>(), nullptr);
  EXPECT_NE(gfx->FindGfxData(now), nullptr);

  Frame();
  const float registeredAt = time->GetProcessTime();
  const int later = gfx->RegisterDelayGfx("Assets/Fx/B.prefab", nullptr, 0.5f, {}, false, nullptr);
  // While it waits, a delayed effect does not count as registered; that begins with its load.
  EXPECT_FALSE(gfx->IsRegistered(later));
  // Thirty frames are 1.5 s, well past the 0.5 s delay, and bound the loop if the load never
  // starts.
  for (int i = 0; i < 30 && loader->pending.empty(); ++i) {
    Frame();
    if (time->GetProcessTime() < registeredAt + 0.5f) {
      EXPECT_TRUE(loader->pending.empty());
    }
  }
  ASSERT_EQ(loader->pending.size(), 1u);
  EXPECT_GE(time->GetProcessTime(), registeredAt + 0.5f);
  // The load starts in the first frame at or after the due time, so it is less than one frame
  // late.
  EXPECT_LT(time->GetProcessTime(), registeredAt + 0.5f + kDt);
  EXPECT_TRUE(gfx->IsRegistered(later));
}

TEST_F(GfxTest, TwoDelayedEffectsDueInOneFrameStartInTwoFramesInOrder) {
  gfx->RegisterDelayGfx("Assets/Fx/First.prefab", nullptr, 0.1f, {}, false, nullptr);
  gfx->RegisterDelayGfx("Assets/Fx/Second.prefab", nullptr, 0.1f, {}, false, nullptr);
  // Stops at the first frame that requests a load. Both effects are due by then, yet only the
  // first has started, as one delayed effect starts per frame.
  for (int i = 0; i < 10 && loader->assets.empty(); ++i) Frame();
  EXPECT_EQ(loader->assets, std::vector<std::string>{"Assets/Fx/First.prefab"});
  Frame();
  EXPECT_EQ(loader->assets, (std::vector<std::string>{"Assets/Fx/First.prefab", "Assets/Fx/Second.prefab"}));
  EXPECT_EQ(gfx->DelayCount(), 0u);
}

TEST_F(GfxTest, UnregisteringDropsDelayedEffectsBeforeTheyLoad) {
  const int one = gfx->RegisterDelayGfx("Assets/Fx/One.prefab", nullptr, 0.1f, {}, false, nullptr);
  gfx->RegisterDelayGfx("Assets/Fx/Two.prefab", nullptr, 0.1f, {}, false, nullptr);
  gfx->RegisterDelayGfx("Assets/Fx/Three.prefab", nullptr, 0.1f, {}, false, nullptr);
  gfx->UnregisterGfx(one);
  EXPECT_EQ(gfx->DelayCount(), 2u);
  gfx->UnregisterAllGfx();
  EXPECT_EQ(gfx->DelayCount(), 0u);
  // Half a second, five times the delay, so an entry left in the queue would have loaded by now.
  Frames(10);
  EXPECT_TRUE(loader->assets.empty());
}

TEST_F(GfxTest, EffectWithALifetimeGoesAtTheFirstSweepAfterItsEnd) {
  const int id = gfx->RegisterGfx("Assets/Fx/Life2.prefab", nullptr, nullptr);
  loader->Answer();
  // Taken while the effect is alive, because it cannot be found after the sweep removes it.
  const float end = gfx->FindGfxData(id)->PlayEndTime();
  // Eighty frames are 4 s, twice the lifetime, so a missed removal ends the loop and fails the
  // check below.
  for (int i = 0; i < 80 && gfx->IsRegistered(id); ++i) {
    Frame();
    if (time->GetProcessTime() < end) {
      EXPECT_TRUE(gfx->IsRegistered(id));
    }
  }
  EXPECT_FALSE(gfx->IsRegistered(id));
  EXPECT_GE(time->GetProcessTime(), end);
  // An effect can end just after a sweep, so removal may take a full interval plus the frame in
  // which the next sweep falls. The last term allows for float rounding.
  EXPECT_LE(time->GetProcessTime(), end + GfxComponent::kSweepInterval + kDt + 1e-4f);
}

TEST_F(GfxTest, LiveEffectsAreDrivenByTheSweepFourTimesASecond) {
  const int id = gfx->RegisterGfx("Assets/Fx/Loop.prefab", nullptr, nullptr);
  loader->Answer();
  Frames(40);  // 2 s
  RD_Gfx* effect = gfx->FindGfxData(id);
  ASSERT_NE(effect, nullptr);
  // Four sweeps a second over 2 s make 8 updates; one either side allows for where the sweeps fall
  // relative to the load.
  EXPECT_GE(effect->UpdateCount(), 7);
  EXPECT_LE(effect->UpdateCount(), 9);
}

TEST_F(GfxTest, EffectUnderACanvasSortsTenAboveIt) {
  pf::Node* canvas = pf::Node::Create("Canvas");
  canvas->AddComponent<pf::Canvas>()->sortingOrder = 5;
  pf::Node* slot = pf::Node::Create("Slot", canvas);
  // The parent is a child of the canvas node, so the canvas has to be found further up the tree.
  // Its order 5 plus 10 gives 15.
  const int id = gfx->RegisterGfx("Assets/Fx/A.prefab", slot->transform(), nullptr);
  loader->Answer();
  EXPECT_EQ(gfx->FindGfxData(id)->SortingOrder(), 15);
}

TEST_F(GfxTest, InstanceWithoutEffectComponentIsDestroyedAndItsRecordSwept) {
  LogCapture log;
  bool called = false;
  const int id = gfx->RegisterGfx("Assets/Fx/NoGfx.prefab", nullptr, [&](int) { called = true; });
  pf::Ref<pf::Node> instance(loader->Answer());
  EXPECT_EQ(log.Count("Can not found 'RD_Gfx' Component."), 1);
  EXPECT_FALSE(called);
  // Six frames are 0.3 s, enough for one sweep. The node is destroyed because it has no effect
  // component, and the sweep then clears the record that has no effect.
  Frames(6);
  EXPECT_EQ(instance.Get(), nullptr);
  EXPECT_FALSE(gfx->IsRegistered(id));
}

TEST_F(GfxTest, FailedLoadRemovesTheRecordWithoutCallingBack) {
  bool called = false;
  const int id = gfx->RegisterGfx("Assets/Fx/Missing.prefab", nullptr, [&](int) { called = true; });
  loader->Fail();
  EXPECT_FALSE(called);
  // A failed load removes the record at once; no frame or sweep is needed.
  EXPECT_FALSE(gfx->IsRegistered(id));
}

TEST_F(GfxTest, ParentDestroyedWhileLoadingDropsTheEffect) {
  pf::Node* parent = pf::Node::Create("Parent");
  bool called = false;
  const int id = gfx->RegisterGfx("Assets/Fx/A.prefab", parent->transform(), [&](int) { called = true; });
  // Destroyed at once, so the parent is already gone when the answer arrives. The service then
  // drops the record and destroys the new node instead of placing it without a parent.
  pf::DestroyImmediate(parent);
  pf::Ref<pf::Node> instance(loader->Answer());
  EXPECT_FALSE(called);
  EXPECT_FALSE(gfx->IsRegistered(id));
  Frame();
  EXPECT_EQ(instance.Get(), nullptr);
}

TEST_F(GfxTest, EffectDestroyedFromOutsideGoesAtTheNextSweep) {
  pf::Node* parent = pf::Node::Create("Parent");
  const int id = gfx->RegisterGfx("Assets/Fx/A.prefab", parent->transform(), nullptr);
  loader->Answer();
  pf::DestroyImmediate(parent);
  // Destroying the parent takes the instance with it, but the service only notices at a sweep, so
  // the record outlives the effect for a moment.
  EXPECT_TRUE(gfx->IsRegistered(id));
  Frames(6);
  EXPECT_FALSE(gfx->IsRegistered(id));
}

TEST_F(GfxTest, UnregisterAllReleasesLiveEffectsAndMarksLoadingOnes) {
  const int live = gfx->RegisterGfx("Assets/Fx/A.prefab", nullptr, nullptr);
  pf::Ref<pf::Node> instance(loader->Answer());
  const int loading = gfx->RegisterGfx("Assets/Fx/B.prefab", nullptr, nullptr);
  gfx->UnregisterAllGfx();
  EXPECT_FALSE(gfx->IsRegistered(live));
  // The live effect's record goes at once; the loading one is only marked and goes when its answer
  // comes.
  EXPECT_TRUE(gfx->IsRegistered(loading));
  Frame();
  EXPECT_EQ(instance.Get(), nullptr);
  loader->Answer();
  EXPECT_FALSE(gfx->IsRegistered(loading));
}

TEST_F(GfxTest, UseUIParticleKeepsOneCanvasParticleComponentWithTheSystemsBelowTheEffect) {
  pf::Node* fx = pf::Node::Create("Fx");
  auto* effect = fx->AddComponent<RD_Gfx>();
  pf::Node::Create("Sparks", fx)->AddComponent<pf::ParticleSystem>();
  // Two levels below the effect, so the list has to cover the whole subtree and not just direct
  // children.
  pf::Node* trail = pf::Node::Create("Trail", pf::Node::Create("Layer", fx));
  trail->AddComponent<pf::ParticleSystem>();
  trail->SetActive(false);  // inactive systems are rendered once shown, so they are listed too

  effect->UseUIParticle({2, 2, 2});
  effect->UseUIParticle({2, 2, 2});
  ASSERT_EQ(fx->GetComponents<pf::UIParticle>().size(), 1u);
  auto* particle = fx->GetComponent<pf::UIParticle>();
  EXPECT_EQ(particle->scale, pf::Vec3(2, 2, 2));
  EXPECT_EQ(particle->particles().size(), 2u);

  // Added after the list was built, so it is missing until the next use refreshes it: two systems
  // become three.
  pf::Node::Create("Late", fx)->AddComponent<pf::ParticleSystem>();
  effect->UseUIParticle({3, 3, 3});
  EXPECT_EQ(particle->scale, pf::Vec3(3, 3, 3));
  EXPECT_EQ(particle->particles().size(), 3u) << "each use refreshes the list";
}

TEST_F(GfxTest, EffectAskedToRenderInACanvasGetsTheComponentAtItsScale) {
  // The flag asks for canvas rendering, and the effect's scale is passed on to the particle
  // component that the service adds to the plain asset.
  const int id = gfx->RegisterGfx("Assets/Fx/A.prefab", nullptr, {}, {2, 2, 2}, true, nullptr);
  pf::Node* instance = loader->Answer();
  ASSERT_NE(gfx->FindGfxData(id), nullptr);
  auto* particle = instance->GetComponent<pf::UIParticle>();
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->scale, pf::Vec3(2, 2, 2));
}

TEST_F(GfxTest, EffectTemplatesLoadWithTheirCanvasParticleComponent) {
  pf::CanvasTypes::Register();
  RD_Gfx::RegisterType();
  LogCapture log;
  pf::ContentStore store;
  store.SetRoots({"content"});
  const std::vector<std::string> keys = store.List("Assets/Art/VFX");
  // An empty list would let the loop below pass without loading a single template.
  ASSERT_FALSE(keys.empty());
  for (const std::string& key : keys) EXPECT_NE(pf::PrefabLoader::Load(key, store), nullptr) << key;

  auto prefab = pf::PrefabLoader::Parse(R"({"name": "FX_UI_star", "layer": "UI", "components": [
      {"type": "RD_Gfx", "m_fLifeTime": 2}, {"type": "UIParticle", "scale": [2, 2, 2]}],
    "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})",
                                        "FX_UI_star.prefab");
  ASSERT_NE(prefab, nullptr);
  // A captured log line fails the test, so a template that loads but logs a complaint is caught
  // too.
  for (const std::string& line : log.lines) ADD_FAILURE() << line;
  pf::Node* n = pf::Instantiate(*prefab);
  ASSERT_NE(n->GetComponent<pf::UIParticle>(), nullptr);
  EXPECT_EQ(n->GetComponent<pf::UIParticle>()->scale, pf::Vec3(2, 2, 2));
  // The prefab already brings the component, so this call reuses it, and its list then holds the
  // one Sparks system.
  n->GetComponent<RD_Gfx>()->UseUIParticle({1, 1, 1});
  EXPECT_EQ(n->GetComponents<pf::UIParticle>().size(), 1u);
  EXPECT_EQ(n->GetComponent<pf::UIParticle>()->particles().size(), 1u);
}

TEST_F(GfxTest, GameEntryHoldsTheGameServicesOfThisFolder) {
  auto* quality = worldPtr->FindFirstObjectOfType<GfxComponent>()->node()->AddComponent<QualityComponent>();
  // The fixture filled the game entry before the quality component existed, so it is filled again
  // to pick that up.
  FillGameEntry();
  EXPECT_EQ(GameEntry::GfxComponent(), gfx);
  EXPECT_EQ(GameEntry::QualityComp(), quality);
}

}  // namespace
}  // namespace hm::test
