// The UI effect hosts over the effect registry: the click effect, hosted effects, sub-canvas
// sorting and canvas-particle effects. Every effect load is held until the test answers it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/entry/tests/ServicesFixture.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/UIParticle.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/core/Log.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/widgets/GfxAssetLoader.h"
#include "ui/widgets/GfxUICanvasHelper.h"
#include "ui/widgets/MouseEffect.h"
#include "ui/widgets/UIParticleAssetLoader.h"
#include "ui/widgets/WidgetLuaExport.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Answer builds an effect from the path alone and reads no asset. A path without a case of its own
// there, such as kLoop, gives an RD_Gfx with its default life time.
constexpr const char* kOneShot = "Assets/Fx/OneShot.prefab";  // lives 30 s
constexpr const char* kLoop = "Assets/Fx/Loop.prefab";
constexpr const char* kParticles = "Assets/Fx/Particles.prefab";  // a UIParticle over two systems

// Answers loads when the test says so, oldest first.
class HeldLoader : public pf::AssetLoader {
 public:
  // Queues the load and calls nothing back, so a test can act while an effect is still on its way.
  // pending holds what is unanswered; assets also keeps what was answered, and tests count
  // registrations by it.
  void LoadInstance(const std::string& asset, int, InstanceDone done) override {
    pending.push_back({asset, std::move(done)});
    assets.push_back(asset);
  }
  pf::Node* Answer() {
    // Needs a pending load, as front() of an empty vector is undefined. The entry is taken out
    // before done runs, because the callback may start another load, which pushes onto the same
    // vector.
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    pf::Node* n = pf::Node::Create(p.asset);
    auto* gfx = n->AddComponent<RD_Gfx>();
    if (p.asset == kOneShot) gfx->m_fLifeTime = 30;
    if (p.asset == kParticles) {
      // The UIParticle sits one level below the effect's root with its two systems under it, so a
      // host has to search the children to find it.
      pf::Node* canvasPart = pf::Node::Create("UI", n);
      canvasPart->AddComponent<pf::UIParticle>();
      pf::Node::Create("Sparks", canvasPart)->AddComponent<pf::ParticleSystem>();
      pf::Node::Create("Smoke", canvasPart)->AddComponent<pf::ParticleSystem>();
    }
    p.done(n, {});
    return n;
  }
  struct Pending {
    std::string asset;
    InstanceDone done;
  };
  std::vector<Pending> pending;
  std::vector<std::string> assets;
};

class UIEffectHostsTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
    // The id counter is static and outlives a test; starting at 0 keeps ids independent of the
    // tests run before.
    GfxComponent::ID = 0;
    services = pf::Node::Create("Services");
    loader = std::make_shared<HeldLoader>();
    services->AddComponent<pf::BaseComponent>()->SetAssetLoader(loader);
    services->AddComponent<pf::EventComponent>();
    services->AddComponent<TimeComponent>();
    gfx = services->AddComponent<GfxComponent>();
    routines = services->AddComponent<RoutineComponent>();
    // GameEntry is filled once the components exist, and again in TearDown after they are
    // destroyed, so that it doesn't point at dead ones.
    test::FillGameEntry();
    // Expected orders build on this 5: 15 for an effect on the canvas, 105 for a helper's canvas,
    // 115 for an effect on that.
    canvas->sortingOrder = 5;
  }
  void TearDown() override {
    // The services hold lambdas that capture the fixture or a camera of the test, so they are
    // cleared before those go.
    WidgetServices::Set({});
    pf::DestroyImmediate(services);
    test::FillGameEntry();
    CanvasFixture::TearDown();
  }
  // A component added to a new inactive UI node under parent, set up, then the node shown.
  template <typename T, typename Setup>
  T* Host(pf::Node* parent, Setup setup, bool show = true) {
    pf::Node* n = pf::Node::Create("Host", parent);
    n->AddComponent<pf::RectTransform>();
    // The node is inactive before the component arrives, so enabling happens at SetActive below,
    // with the fields that setup wrote. An active node would start with the defaults.
    n->SetActive(false);
    T* host = n->AddComponent<T>();
    setup(*host);
    n->SetActive(show);
    return host;
  }
  GfxAssetLoader* Loader(pf::Node* parent, const char* path, bool show = true) {
    return Host<GfxAssetLoader>(parent, [path](GfxAssetLoader& l) { l.assetPath = path; }, show);
  }
  // Null while the effect is still loading, even though its id is already given out.
  RD_Gfx* Effect(int id) const { return gfx->FindGfxData(id); }

  pf::Node* services = nullptr;
  std::shared_ptr<HeldLoader> loader;
  GfxComponent* gfx = nullptr;
  RoutineComponent* routines = nullptr;
};

// The UI camera: orthographic, one world unit a pixel, "GfxRoot" 10 in front of it; its
// MouseEffect has preloaded the click effect.
class MouseEffectTest : public UIEffectHostsTest {
 protected:
  void SetUp() override {
    UIEffectHostsTest::SetUp();
    cameraNode = pf::Node::Create("UICamera");
    camera = cameraNode->AddComponent<pf::Camera>();
    camera->orthographic = true;
    // orthographicSize is half the visible height in world units, so half the screen height makes
    // a unit a pixel, and ScreenAt only has to add the screen's centre.
    camera->orthographicSize = pf::Screen::height() / 2.0f;
    pf::Node* root = pf::Node::Create("GfxRoot", cameraNode);
    root->AddComponent<pf::RectTransform>()->SetLocalPosition({0, 0, 10});
    WidgetServices::Set({.UICamera = [this] { return camera; }});
    effect = cameraNode->AddComponent<MouseEffect>();
    world.Step();  // Start: the preload
  }
  // The preload answered: the click effect, hidden.
  RD_Gfx* Preloaded() {
    loader->Answer();
    return Effect(effect->m_iClickGfx);
  }
  // Screen point of a local point of "GfxRoot".
  static pf::Vec2 ScreenAt(pf::Vec2 local) {
    return {pf::Screen::width() / 2.0f + local.x, pf::Screen::height() / 2.0f + local.y};
  }
  void Touch(pf::Vec2 local) {
    // Begin and end fall into the same frame, a tap shorter than a frame, and one step processes
    // it.
    pf::Input::BeginTouch(0, ScreenAt(local));
    pf::Input::EndTouch(0, ScreenAt(local));
    world.Step();
  }
  // Within a thousandth of a pixel of the anchored position expected.
  static bool At(const RD_Gfx* fx, pf::Vec2 expected) {
    // False for a node whose transform is no RectTransform. The tolerance absorbs the rounding on
    // the way from screen to local points.
    auto* rect = dynamic_cast<pf::RectTransform*>(fx->node()->transform());
    return rect != nullptr && (rect->anchoredPosition() - expected).magnitude() < 1e-3f;
  }

  pf::Node* cameraNode = nullptr;
  pf::Camera* camera = nullptr;
  MouseEffect* effect = nullptr;
};

TEST_F(MouseEffectTest, PreloadArrivesHiddenOnTopUnderItsNode) {
  // The load is asked for in Start, and the id is valid while it is unanswered; the effect then
  // stays hidden under the MouseEffect's node until a tap.
  ASSERT_EQ(loader->assets, std::vector<std::string>{"Assets/Art/VFX/Prefab/UI/FX_UI_Click_02"});
  EXPECT_GT(effect->m_iClickGfx, 0);
  RD_Gfx* fx = Preloaded();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->Visible());
  EXPECT_FALSE(fx->IsActive());
  EXPECT_EQ(fx->SortingOrder(), MouseEffect::kSortingOrder);
  EXPECT_EQ(fx->node()->parent(), cameraNode);
}

TEST_F(MouseEffectTest, TwoTapsHalfASecondApartShowAtTheSecondAndHideASecondAfterIt) {
  RD_Gfx* fx = Preloaded();
  Touch({100, 50});
  ASSERT_TRUE(fx->Visible());
  EXPECT_EQ(fx->node()->parent()->name(), "GfxRoot");
  EXPECT_TRUE(At(fx, {100, 50}));
  // A frame is 0.1 s: these four and the second tap's own step put the taps five frames apart.
  world.Frames(4);  // the second tap's frame is 0.5 s after the first's
  Touch({-200, -75});
  EXPECT_TRUE(At(fx, {-200, -75}));
  EXPECT_TRUE(fx->IsActive());
  EXPECT_EQ(fx->node()->transform()->localScale(), pf::Vec3::one());
  // This is 0.8 s after the second tap, but past the first tap's full second. The effect is still
  // shown, so the second tap must have stopped or replaced the first hide routine.
  world.Frames(8);  // 1.3 s after the first tap
  EXPECT_TRUE(fx->Visible());
  EXPECT_NE(effect->m_uiAsync, 0u);
  world.Frames(3);  // 1.1 s after the second
  EXPECT_FALSE(fx->Visible());
  EXPECT_FALSE(fx->IsActive());
  // m_uiAsync goes back to 0 when the routine ends, the sign that no hide is waiting.
  EXPECT_EQ(effect->m_uiAsync, 0u);
  EXPECT_EQ(routines->Count(), 0u);
  EXPECT_EQ(loader->assets.size(), 1u);  // one effect, reused
}

TEST_F(MouseEffectTest, TapWhileThePreloadIsLoadingShowsNothing) {
  // This tap is dropped, not kept for later: the preload still arrives hidden, unlike a load that
  // a tap itself starts.
  Touch({100, 50});
  EXPECT_EQ(Effect(effect->m_iClickGfx), nullptr);
  EXPECT_EQ(loader->assets.size(), 1u);
  RD_Gfx* fx = Preloaded();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->Visible());
  EXPECT_EQ(fx->SortingOrder(), MouseEffect::kSortingOrder);
  EXPECT_EQ(fx->node()->parent(), cameraNode);
}

TEST_F(MouseEffectTest, TouchesAndMousePressesInFramesWithoutTouchesPlayIt) {
  RD_Gfx* fx = Preloaded();
  struct Case {
    const char* what;
    std::function<void()> input;
    pf::Vec2 shownAt;
  };
  const std::vector<Case> cases = {
      {"touch", [] { pf::Input::BeginTouch(3, ScreenAt({10, 20})); }, {10, 20}},
      {"mouse",
       [] {
         pf::Input::MoveMouse(ScreenAt({-30, 40}));
         pf::Input::PressMouse(0);
       },
       {-30, 40}},
      // With a touch in the frame, the mouse press is not looked at.
      {"touch and mouse",
       [] {
         pf::Input::BeginTouch(4, ScreenAt({70, -10}));
         pf::Input::MoveMouse(ScreenAt({5, 5}));
         pf::Input::PressMouse(0);
       },
       {70, -10}},
  };
  for (const Case& c : cases) {
    // 1.5 s is longer than the second an effect is shown, so each case starts with it hidden and a
    // visible one can only come from the new input.
    world.Frames(15);  // hidden again, input released
    ASSERT_FALSE(fx->Visible()) << c.what;
    c.input();
    world.Step();
    EXPECT_TRUE(fx->Visible()) << c.what;
    EXPECT_TRUE(At(fx, c.shownAt)) << c.what;
    // No case releases its touch or button, so the input is cleared here; a touch left over would
    // keep the next case's mouse press from being looked at.
    pf::Input::Reset();
  }
}

TEST_F(MouseEffectTest, FirstTapWithoutAnEffectLoadsItAndShowsItWhenItArrives) {
  loader->Answer();
  // Puts the component into the state of having no effect: id 0 means none, so the next tap asks
  // for a second load. What arrives is shown at the place of the tap.
  gfx->UnregisterGfx(effect->m_iClickGfx);
  effect->m_iClickGfx = 0;
  Touch({40, 40});
  ASSERT_EQ(loader->assets.size(), 2u);
  EXPECT_EQ(routines->Count(), 0u);  // no hide routine for this tap
  RD_Gfx* fx = Preloaded();
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->Visible());
  EXPECT_TRUE(At(fx, {40, 40}));
}

TEST_F(MouseEffectTest, DestructionStopsTheHideRoutineAndUnregistersTheEffect) {
  RD_Gfx* fx = Preloaded();
  const int id = effect->m_iClickGfx;
  // The Ref turns null once the node is destroyed. That is looked at after a step, since
  // unregistering doesn't have to destroy the node at once.
  pf::Ref<pf::Node> fxNode(fx->node());
  Touch({0, 0});
  const uint32_t routine = effect->m_uiAsync;
  ASSERT_TRUE(routines->IsRunning(routine));
  pf::DestroyImmediate(effect);
  EXPECT_FALSE(routines->IsRunning(routine));
  EXPECT_FALSE(gfx->IsRegistered(id));
  world.Step();
  EXPECT_EQ(fxNode.Get(), nullptr);
}

TEST_F(MouseEffectTest, WithoutUICameraOrGfxRootATapDoesNothing) {
  RD_Gfx* fx = Preloaded();
  // Each round builds a rig lacking one part: a GfxRoot without a camera, so the service gives
  // null, or a camera without a GfxRoot. The effect is loaded all the same, and the tap leaves it
  // hidden under its own node.
  for (const char* missing : {"camera", "GfxRoot"}) {
    pf::Node* n = pf::Node::Create("UICamera2");
    if (std::string(missing) == "camera") {
      pf::Node::Create("GfxRoot", n)->AddComponent<pf::RectTransform>();
    } else {
      n->AddComponent<pf::Camera>();
    }
    WidgetServices::Set({.UICamera = [n] { return n->GetComponent<pf::Camera>(); }});
    auto* other = n->AddComponent<MouseEffect>();
    world.Step();
    loader->Answer();
    RD_Gfx* otherFx = Effect(other->m_iClickGfx);
    ASSERT_NE(otherFx, nullptr) << missing;
    Touch({10, 10});
    EXPECT_FALSE(otherFx->Visible()) << missing;
    EXPECT_EQ(otherFx->node()->parent(), n) << missing;
    // The service still holds n here, so no step may run before it is set again or cleared in
    // TearDown.
    pf::DestroyImmediate(n);
  }
  // It plays although the service no longer gives its camera, so it must have kept what it looked
  // up earlier.
  EXPECT_TRUE(fx->Visible());  // the rigged one played each tap
}

TEST_F(UIEffectHostsTest, EffectSortsTenAboveTheCanvas) {
  GfxAssetLoader* host = Loader(canvasNode, kLoop);
  EXPECT_TRUE(host->isWaitLoad);
  EXPECT_EQ(host->parentCanvas.Get(), canvas);
  loader->Answer();
  EXPECT_FALSE(host->isWaitLoad);
  EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 15);
  EXPECT_EQ(Effect(host->_effId)->node()->parent(), host->node());
}

TEST_F(UIEffectHostsTest, EnablingTwiceReplaysAOneShotEffectAndKeepsALoopingOne) {
  struct Case {
    const char* path;
    size_t registrations;
  };
  for (const Case& c : {Case{kOneShot, 2}, Case{kLoop, 1}}) {
    loader->assets.clear();
    GfxAssetLoader* host = Loader(canvasNode, c.path);
    loader->Answer();
    const int first = host->_effId;
    host->node()->SetActive(false);
    EXPECT_TRUE(gfx->IsRegistered(first)) << c.path;
    // Disabling leaves both effects registered; the difference comes on enabling. A one-shot
    // effect is unregistered and loaded anew, so that it plays from its start, while a looping one
    // is kept with its id.
    host->node()->SetActive(true);
    EXPECT_EQ(loader->assets.size(), c.registrations) << c.path;
    EXPECT_EQ(gfx->IsRegistered(first), c.registrations == 1) << c.path;
    EXPECT_EQ(host->isWaitLoad, c.registrations == 2) << c.path;
    if (!loader->pending.empty()) loader->Answer();
    EXPECT_NE(Effect(host->_effId), nullptr) << c.path;
  }
}

TEST_F(UIEffectHostsTest, EnablingAgainWhileLoadingRegistersOnce) {
  GfxAssetLoader* host = Loader(canvasNode, kOneShot);
  // The first load is unanswered. A one-shot effect that had arrived would be loaded again on
  // enabling, so this shows that a host which is waiting doesn't ask twice.
  host->node()->SetActive(false);
  host->node()->SetActive(true);
  EXPECT_EQ(loader->assets.size(), 1u);
}

TEST_F(UIEffectHostsTest, DisablingKeepsALoopingEffectUnlessAskedToUnregister) {
  for (const bool unregister : {false, true}) {
    GfxAssetLoader* host =
        Host<GfxAssetLoader>(canvasNode, [unregister](GfxAssetLoader& l) {
          l.assetPath = kLoop;
          l.isUnregisterOnDisable = unregister;
        });
    loader->Answer();
    const int id = host->_effId;
    host->node()->SetActive(false);
    EXPECT_EQ(gfx->IsRegistered(id), !unregister) << unregister;
    EXPECT_EQ(host->_effId, unregister ? -1 : id) << unregister;
    EXPECT_FALSE(host->isWaitLoad);
  }
}

TEST_F(UIEffectHostsTest, SetEffPathSwapsTheEffectOnlyWhileTheNodeIsActive) {
  for (const bool active : {true, false}) {
    loader->assets.clear();
    GfxAssetLoader* host = Loader(canvasNode, kLoop);
    loader->Answer();
    const int old = host->_effId;
    host->node()->SetActive(active);
    // The old effect goes in both cases and the path is stored. Only an active node loads at once;
    // an inactive one is left without an effect and without a wait.
    host->SetEffPath("Assets/Fx/b.prefab");
    EXPECT_FALSE(gfx->IsRegistered(old)) << active;
    EXPECT_EQ(host->assetPath, "Assets/Fx/b.prefab");
    EXPECT_EQ(loader->assets.size(), active ? 2u : 1u) << active;
    EXPECT_EQ(host->_effId > 0, active) << active;
    EXPECT_EQ(host->isWaitLoad, active) << active;
    // Answer takes the oldest load, so one left here would be answered in place of the next
    // round's.
    if (active) loader->Answer();
  }
}

TEST_F(UIEffectHostsTest, BlankPathInactiveNodeOrNoCanvasRegistersNothing) {
  // Three hosts, each lacking one condition: a path that isn't blank, an active node, and a canvas
  // above.
  Loader(canvasNode, " \t");
  Loader(canvasNode, kLoop, false);
  Loader(pf::Node::Create("NoCanvas"), kLoop);
  EXPECT_TRUE(loader->assets.empty());
}

TEST_F(UIEffectHostsTest, OneShotEffectMovedUnderAnotherCanvasIsRegisteredAgainAtItsOrder) {
  GfxAssetLoader* host = Loader(canvasNode, kOneShot);
  loader->Answer();
  const int first = host->_effId;
  pf::Node* other = pf::Node::Create("Other");
  other->AddComponent<pf::RectTransform>();
  other->AddComponent<pf::Canvas>()->sortingOrder = 20;
  // The host notices the move at once, with no step in between: it takes the new canvas, drops the
  // effect it has and loads it again. The new order is 20 + 10 = 30.
  host->node()->SetParent(other);
  EXPECT_EQ(host->parentCanvas->node(), other);
  EXPECT_FALSE(gfx->IsRegistered(first));
  ASSERT_EQ(loader->pending.size(), 1u);
  loader->Answer();
  EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 30);
}

TEST_F(UIEffectHostsTest, RefreshEffOrderSortsAgainOnceLoaded) {
  GfxAssetLoader* host = Loader(canvasNode, kLoop);
  // The order is read when the effect arrives, not when it was asked for, hence 40 + 10 = 50.
  // Later changes need RefreshEffOrder: 7 + 1 = 8.
  canvas->sortingOrder = 40;
  host->RefreshEffOrder();  // still loading: nothing to sort yet
  loader->Answer();
  EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 50);
  canvas->sortingOrder = 7;
  host->orderInLayer = 1;
  host->RefreshEffOrder();
  EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 8);
}

TEST_F(UIEffectHostsTest, DestructionUnregistersTheEffect) {
  GfxAssetLoader* host = Loader(canvasNode, kLoop);
  loader->Answer();
  const int id = host->_effId;
  pf::DestroyImmediate(host);
  EXPECT_FALSE(gfx->IsRegistered(id));
}

// A canvas helper under the order-5 canvas, with an effect host below it.
TEST_F(UIEffectHostsTest, EffectUnderACanvasHelperSortsAboveTheSubtree) {
  ASSERT_TRUE(canvas->SetSortingLayerName("Line"));
  auto* raycaster = canvasNode->GetComponent<pf::GraphicRaycaster>();
  // These three settings are looked for again at the end on the helper's own raycaster, which has
  // to take them over from this one.
  raycaster->ignoreReversedGraphics = false;
  raycaster->blockingObjects = pf::GraphicRaycaster::BlockingObjects::All;
  raycaster->blockingMask = 1 << 9;
  pf::Camera* uiCamera = pf::Node::Create("UICamera")->AddComponent<pf::Camera>();
  WidgetServices::Set({.UICamera = [uiCamera] { return uiCamera; }});
  // The effect arrives before the helper's Start, or after it.
  for (const bool arrivesFirst : {true, false}) {
    auto* helper = Host<GfxUICanvasHelper>(canvasNode, [](GfxUICanvasHelper&) {});
    GfxAssetLoader* host = Loader(helper->node(), kLoop);
    // The helper has not started, so the nearest canvas is still the outer one. Its Start, in the
    // step below, adds a canvas at 5 + 100 = 105, and the host then sorts at 105 + 10 = 115,
    // whether the effect was there first or came later.
    EXPECT_EQ(host->parentCanvas.Get(), canvas);
    if (arrivesFirst) {
      loader->Answer();
      EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 15);
    }
    world.Step();
    if (!arrivesFirst) loader->Answer();
    EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 115) << arrivesFirst;

    pf::Canvas* own = helper->canvas.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->node(), helper->node());
    EXPECT_TRUE(own->overrideSorting);
    EXPECT_EQ(own->sortingOrder, 105);
    EXPECT_EQ(own->sortingLayerName(), "Line");
    // The test gives the outer canvas no camera, so the UI camera from the service is taken.
    EXPECT_EQ(own->worldCamera.Get(), uiCamera);
    EXPECT_EQ(helper->parentCanvas.Get(), canvas);
    pf::GraphicRaycaster* gr = helper->gr.Get();
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(helper->parentGr.Get(), raycaster);
    EXPECT_FALSE(gr->ignoreReversedGraphics);
    EXPECT_EQ(gr->blockingObjects, pf::GraphicRaycaster::BlockingObjects::All);
    EXPECT_EQ(gr->blockingMask, 1 << 9);
  }
}

TEST_F(UIEffectHostsTest, CanvasHelperTakesTheParentCanvasCameraFirst) {
  pf::Camera* parentCamera = pf::Node::Create("CanvasCamera")->AddComponent<pf::Camera>();
  canvas->worldCamera = parentCamera;
  // The service gives null, so the camera found can only be the parent canvas's. With canRay off
  // no raycaster is added.
  WidgetServices::Set({.UICamera = [] { return static_cast<pf::Camera*>(nullptr); }});
  auto* helper = Host<GfxUICanvasHelper>(canvasNode, [](GfxUICanvasHelper& h) { h.canRay = false; });
  world.Step();
  ASSERT_NE(helper->canvas.Get(), nullptr);
  EXPECT_EQ(helper->canvas->worldCamera.Get(), parentCamera);
  EXPECT_EQ(helper->node()->GetComponent<pf::GraphicRaycaster>(), nullptr);
}

TEST_F(UIEffectHostsTest, CanvasHelperWithoutACanvasAboveAddsNothing) {
  auto* helper = Host<GfxUICanvasHelper>(pf::Node::Create("NoCanvas"), [](GfxUICanvasHelper&) {});
  world.Step();
  EXPECT_EQ(helper->node()->GetComponent<pf::Canvas>(), nullptr);
  EXPECT_EQ(helper->node()->GetComponent<pf::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(helper->canvas.Get(), nullptr);

  // Moved under the canvas, it sets up there.
  helper->node()->SetParent(canvasNode);
  // No step has run since the move, so the set-up happens in the parent change itself.
  ASSERT_NE(helper->canvas.Get(), nullptr);
  EXPECT_EQ(helper->canvas->sortingOrder, 105);
}

TEST_F(UIEffectHostsTest, CanvasParticleHostRegistersOnceWhileLoadingAndLeavesNoOrphan) {
  auto* host = Host<UIParticleAssetLoader>(canvasNode, [](UIParticleAssetLoader& l) { l.assetPath = kParticles; });
  const int id = host->_effId;
  host->node()->SetActive(false);
  host->node()->SetActive(true);
  EXPECT_EQ(loader->assets.size(), 1u);
  EXPECT_EQ(host->_effId, id);
  // The host goes while its load is unanswered. The answer then belongs to an id that is no longer
  // registered, and the node that arrives must be destroyed by the next step instead of staying in
  // the scene.
  pf::DestroyImmediate(host);
  pf::Ref<pf::Node> arrived(loader->Answer());
  EXPECT_FALSE(gfx->IsRegistered(id));
  world.Step();
  EXPECT_EQ(arrived.Get(), nullptr);
}

TEST_F(UIEffectHostsTest, CanvasParticleHostRefreshesTheParticlesOfTheEffect) {
  auto* host = Host<UIParticleAssetLoader>(canvasNode, [](UIParticleAssetLoader& l) { l.assetPath = kParticles; });
  pf::Node* fx = loader->Answer();
  EXPECT_FALSE(host->isWaitLoad);
  pf::UIParticle* particle = host->_uiParticle.Get();
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->node()->parent(), fx);
  // The list holds the two systems under the UIParticle in the order of the child nodes.
  const std::vector<pf::ParticleSystem*> systems = particle->particles();
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_EQ(systems[0]->node()->name(), "Sparks");
  EXPECT_EQ(systems[1]->node()->name(), "Smoke");

  // An effect without one: nothing more.
  auto* plain = Host<UIParticleAssetLoader>(canvasNode, [](UIParticleAssetLoader& l) { l.assetPath = kLoop; });
  loader->Answer();
  EXPECT_EQ(plain->_uiParticle.Get(), nullptr);
  EXPECT_NE(Effect(plain->_effId), nullptr);
}

TEST_F(UIEffectHostsTest, CanvasParticleHostReplaysAOneShotEffectAndKeepsALoopingOne) {
  struct Case {
    const char* path;
    size_t registrations;
  };
  for (const Case& c : {Case{kOneShot, 2}, Case{kLoop, 1}}) {
    loader->assets.clear();
    auto* host = Host<UIParticleAssetLoader>(canvasNode, [&c](UIParticleAssetLoader& l) { l.assetPath = c.path; });
    const int first = host->_effId;
    loader->Answer();
    host->node()->SetActive(false);
    host->node()->SetActive(true);
    EXPECT_EQ(loader->assets.size(), c.registrations) << c.path;
    EXPECT_EQ(gfx->IsRegistered(first), c.registrations == 1) << c.path;
    if (!loader->pending.empty()) loader->Answer();
  }
}

TEST_F(UIEffectHostsTest, PrefabKeysAndDefaults) {
  // Parsing alone enables nothing, so _effId is still -1 and m_iClickGfx still 0.
  std::unique_ptr<pf::Node> root = pf::PrefabLoader::Parse(
      R"({"name": "Panel", "rect": {}, "components": [
          {"type": "GfxAssetLoader", "assetPath": "Assets/Fx/A.prefab", "orderInLayer": 3,
           "isUnregisterOnDisable": true},
          {"type": "GfxUICanvasHelper", "sortingOrder": 50, "canRay": false},
          {"type": "UIParticleAssetLoader", "assetPath": "Assets/Fx/B.prefab"},
          {"type": "MouseEffect"}]})",
      "test");
  ASSERT_TRUE(root);
  auto* host = root->GetComponent<GfxAssetLoader>();
  EXPECT_EQ(host->assetPath, "Assets/Fx/A.prefab");
  EXPECT_EQ(host->orderInLayer, 3);
  EXPECT_TRUE(host->isUnregisterOnDisable);
  EXPECT_EQ(host->_effId, -1);
  auto* helper = root->GetComponent<GfxUICanvasHelper>();
  EXPECT_EQ(helper->sortingOrder, 50);
  EXPECT_FALSE(helper->canRay);
  EXPECT_EQ(root->GetComponent<UIParticleAssetLoader>()->assetPath, "Assets/Fx/B.prefab");
  auto* click = root->GetComponent<MouseEffect>();
  EXPECT_EQ(click->m_kMouseEffectAssetPath, "Assets/Art/VFX/Prefab/UI/FX_UI_Click_02");
  EXPECT_EQ(click->m_iClickGfx, 0);

  // Made without a node, to read the defaults that the JSON above overrides.
  const GfxAssetLoader fresh;
  const GfxUICanvasHelper freshHelper;
  EXPECT_EQ(fresh.orderInLayer, 10);
  EXPECT_FALSE(fresh.isUnregisterOnDisable);
  EXPECT_EQ(freshHelper.sortingOrder, 100);
  EXPECT_TRUE(freshHelper.canRay);
}

TEST_F(UIEffectHostsTest, LuaSortsAndSwapsHostedEffects) {
  auto* helper = Host<GfxUICanvasHelper>(canvasNode, [](GfxUICanvasHelper&) {});
  GfxAssetLoader* host = Loader(helper->node(), kLoop);
  loader->Answer();
  world.Step();
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  LuaCustomExport::Register(lua);
  WidgetLuaExport::Register(lua);
  // Pushed as pf::Object pointers, so the Lua side has to find the actual class to reach fields
  // such as orderInLayer.
  for (const auto& [name, object] : {std::pair<const char*, pf::Object*>{"host", host}, {"helper", helper}}) {
    pf::LuaStack<pf::Object*>::Push(lua.L(), object);
    lua_setglobal(lua.L(), name);
  }
  pf::LuaResult r = lua.DoString(
      "host.orderInLayer = 2 host:RefreshEffOrder() "
      "local first = host._effId host:SetEffPath('Assets/Fx/b.prefab') "
      "return first, host._effId, host.assetPath, helper.sortingOrder, helper.canRay, "
      "helper.canvas.sortingOrder",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  const int first = static_cast<int>(*r.values[0].ToInteger());
  EXPECT_FALSE(gfx->IsRegistered(first));
  EXPECT_EQ(*r.values[1].ToInteger(), host->_effId);
  EXPECT_GT(host->_effId, first);
  EXPECT_EQ(r.values[2].ToString(), "Assets/Fx/b.prefab");
  EXPECT_EQ(*r.values[3].ToInteger(), 100);
  EXPECT_TRUE(r.values[4].ToBoolean());
  EXPECT_EQ(*r.values[5].ToInteger(), 105);
  // By now the helper's own canvas is the nearest one, so the order set from Lua gives 105 + 2 =
  // 107 once the new effect arrives.
  EXPECT_EQ(host->parentCanvas.Get(), helper->canvas.Get());
  loader->Answer();
  EXPECT_EQ(Effect(host->_effId)->SortingOrder(), 107);
}

}  // namespace
}  // namespace hm
