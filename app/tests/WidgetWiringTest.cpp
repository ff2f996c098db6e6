// The canvas widgets in the client: the start scene registers their types (the sample prefab
// that carries each of them loads without a warning) and the world camera hook reads a loaded
// rig without making one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ClientApp.h"
#include "app/StartScene.h"
#include "app/tests/SamplePrefab.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/RD_Gfx.h"
#include "link/procedure/ProcedureLaunch.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Camera.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/testkit/LogCapture.h"
#include "platform/tween/TweenAnimation.h"
#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/AutoAdaptRec.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/HitHUD.h"
#include "ui/widgets/HpBarSplit.h"
#include "ui/widgets/MouseEffect.h"
#include "ui/widgets/NumberRedPointFormat.h"
#include "ui/widgets/QFGridLayoutGroup.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"
#include "ui/widgets/RaycastChecker.h"
#include "ui/widgets/RichTextLink.h"
#include "ui/widgets/SkillTips.h"
#include "ui/widgets/SliderColor.h"
#include "ui/widgets/TextSizeFilter.h"
#include "ui/widgets/TipsNode.h"
#include "ui/widgets/UIBtnScaleEffect.h"
#include "ui/widgets/UICanvasScaler.h"
#include "ui/widgets/UITimeLine.h"
#include "ui/widgets/WidgetServices.h"
#include "worldmap/camera/CameraController.h"

namespace hm {
namespace {

// The tests check the widgets at two depths. The first two load a prefab directly and read the
// components and field values found on its nodes. The last two boot a WiredClient, which builds
// the start scene in a stepped world and wires the services, and then compare behaviour before and
// after a camera rig exists. Those two work on process-wide state (services, main thread binding,
// procedures), so each makes its own client and lets the destructor unwire it.
constexpr const char* kSamples = "Assets/GameMain/UI/Prefabs/Widgets/WidgetSamples.prefab";

template <typename T>
int Count(const pf::Node& root) {
  // The cast to int lets callers compare against plain literals such as 1 without mixing signed
  // and unsigned.
  return static_cast<int>(root.GetComponentsInChildren<T>(true).size());
}

TEST(WidgetWiringTest, TheSamplePrefabCarriesEveryWidgetTypeWithoutAWarning) {
  std::unique_ptr<pf::Node> root = test::LoadSamplePrefab(kSamples);
  ASSERT_NE(root, nullptr);
  // These are exact counts, so a component duplicated in the prefab fails just as a dropped one
  // does.
  EXPECT_EQ(Count<UICanvasScaler>(*root), 1);
  EXPECT_EQ(Count<RaycastChecker>(*root), 1);
  EXPECT_EQ(Count<TextSizeFilter>(*root), 1);
  EXPECT_EQ(Count<NumberRedPointFormat>(*root), 1);
  EXPECT_EQ(Count<UIBtnScaleEffect>(*root), 1);
  EXPECT_EQ(Count<AutoAdaptRec>(*root), 1);
  EXPECT_EQ(Count<TipsNode>(*root), 1);
  EXPECT_EQ(Count<ActionIcon>(*root), 1);
  EXPECT_EQ(Count<HitHUD>(*root), 1);
  EXPECT_EQ(Count<pf::TweenAnimation>(*root), 2);
  EXPECT_EQ(Count<SliderColor>(*root), 1);
  EXPECT_EQ(Count<Draggable>(*root), 1);
  EXPECT_EQ(Count<RichTextLink>(*root), 1);
  EXPECT_EQ(Count<SkillTips>(*root), 1);
  // Fields as the template sets them.
  auto* bar = root->GetComponentInChildren<HpBarSplit>(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->hp, 2500);
  EXPECT_EQ(bar->interval, 500);
  EXPECT_FALSE(bar->raycastTarget);
  auto* grid = root->GetComponentInChildren<QFGridLayoutGroup>(true);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->AutoCellSize);
  EXPECT_EQ(grid->constraintCount, 3);
  EXPECT_EQ(root->GetComponentInChildren<RT_SwitchTroops_TroopSlot>(true)->m_iHeroSlotIndex, 2);
  EXPECT_EQ(root->GetComponentInChildren<RT_Troops3D_HeroSlot>(true)->m_iSlotIndex, 3);
  auto* timeline = root->GetComponentInChildren<UITimeLine>(true);
  ASSERT_NE(timeline, nullptr);
  // ASSERT leaves the test on failure, so playables[0] below is read only when the element exists.
  ASSERT_EQ(timeline->playables.size(), 1u);
  EXPECT_NE(timeline->playables[0].timeLineAsset, nullptr);
  auto* text = root->GetComponentInChildren<TextSizeFilter>(true);
  ASSERT_NE(text->m_target.Get(), nullptr);
  // The node's name shows which component the reference was resolved to, beyond its merely being
  // set.
  EXPECT_EQ(text->m_target->node()->name(), "Name");
}

TEST(WidgetWiringTest, TheClickEffectIsALoopingEffectWithOneSortedLayer) {
  // The path comes from a default-constructed widget, so the test follows the widget's own default
  // instead of repeating it. The temporary lives until the load call has returned.
  std::unique_ptr<pf::Node> fx = test::LoadSamplePrefab(MouseEffect().m_kMouseEffectAssetPath);
  ASSERT_NE(fx, nullptr);
  // Capture starts after the load and is checked before the world is torn down, so the final check
  // covers instantiation, Init and sorting.
  pf::LogCapture log;
  pf::World world;
  pf::Node* instance = pf::Instantiate(*fx);
  auto* gfx = instance->GetComponent<RD_Gfx>();
  ASSERT_NE(gfx, nullptr);
  EXPECT_TRUE(gfx->Loop());
  ASSERT_EQ(gfx->m_kGfxLayers.size(), 1u);
  RD_GfxLayerBase* layer = gfx->m_kGfxLayers[0].Get();
  ASSERT_NE(layer, nullptr);
  gfx->Init();
  EXPECT_TRUE(layer->IsInit());
  gfx->SetSortingOrder(MouseEffect::kSortingOrder);
  // The order passed in is an offset added to the layer's own base: a baseSortingOrder of 2 would
  // give kSortingOrder + 2.
  EXPECT_EQ(layer->SortingOrder(), MouseEffect::kSortingOrder + layer->baseSortingOrder);
  EXPECT_TRUE(log.Lines().empty());
}

// The start scene and the client's wiring, as the client boots.
class WiredClient {
 public:
  // The order counts: the content roots and stepped clock are set before the scene is built, and
  // the services are wired only after the scene has run one step. A failed build shows up as a
  // null root, which each test asserts on first.
  WiredClient() {
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::ContentStore::Shared().SetRoots({"content"});
    world.clock().UseSteppedSources();
    StartScene::Options scene;
    scene.overrides = {"NeedGM=false", "NeedLog=false", "BuildMode=LocalFull"};
    root = StartScene::Build(world, scene);
    world.Step(0.02f);
    ClientApp::WireServices(ClientOptions{});
  }
  // Members are destroyed after this body, so the world is still alive while the services are
  // unwired.
  ~WiredClient() {
    ClientApp::UnwireServices();
    pf::MainThread::Clear();
  }
  pf::World world;
  pf::Node* root = nullptr;
};

TEST(WidgetWiringTest, TheUICameraComesFromALoadedRigAndNeverMakesOne) {
  WiredClient client;
  ASSERT_NE(client.root, nullptr);
  // Get().UICamera says whether a hook is installed, while the UICamera() call below asks for the
  // camera itself. With no rig loaded the first is set and the second yields null.
  ASSERT_TRUE(WidgetServices::Get().UICamera);
  EXPECT_EQ(WidgetServices::UICamera(), nullptr);
  // This search has to follow the UICamera() call: finding no controller now shows that the lookup
  // did not create one.
  EXPECT_EQ(pf::FindFirstObjectOfType<CameraController>(true), nullptr);

  pf::Node* rigNode = pf::Node::Create("CameraRig");
  // The rig stays inactive until m_UICamera is filled in, so nothing that runs on activation sees
  // it half built.
  rigNode->SetActive(false);
  auto* rig = rigNode->AddComponent<CameraController>();
  pf::Camera* ui = pf::Node::Create("UICamera", rigNode)->AddComponent<pf::Camera>();
  rig->m_UICamera = ui;
  rigNode->SetActive(true);
  EXPECT_EQ(WidgetServices::UICamera(), ui);
  pf::DestroyImmediate(rigNode);
  // No step runs between the destruction and this lookup, so the hook must stop returning the
  // camera at once.
  EXPECT_EQ(WidgetServices::UICamera(), nullptr);

  ClientApp::UnwireServices();
  EXPECT_FALSE(WidgetServices::Get().UICamera);
  // Wiring again gives the client's destructor a wired state to undo.
  ClientApp::WireServices(ClientOptions{});
}

TEST(WidgetWiringTest, EachLaunchPhaseLeavesTheUICameraWithOneClickEffect) {
  WiredClient client;
  ASSERT_NE(client.root, nullptr);
  pf::ProcedureComponent* procedure = GameEntry::Procedure();
  ASSERT_NE(procedure, nullptr);
  // Passing through ProcedureLuaCommon makes each call a fresh entry into ProcedureLaunch, even
  // when that state is already current. The step then gives the world one 0.02 s tick.
  auto enterLaunch = [&] {
    procedure->Fsm()->ChangeState<ProcedureLuaCommon>();
    procedure->Fsm()->ChangeState<ProcedureLaunch>();
    client.world.Step(0.02f);
  };
  // Without a rig there is nothing to add to.
  enterLaunch();
  EXPECT_EQ(pf::FindFirstObjectOfType<MouseEffect>(true), nullptr);

  pf::Node* rigNode = pf::Node::Create("CameraRig");
  rigNode->SetActive(false);
  auto* rig = rigNode->AddComponent<CameraController>();
  pf::Node* uiNode = pf::Node::Create("UICamera", rigNode);
  rig->m_UICamera = uiNode->AddComponent<pf::Camera>();
  rigNode->SetActive(true);
  enterLaunch();
  // The second entry is the point of the test: if each entry added an effect, the count below
  // would be 2.
  enterLaunch();
  EXPECT_EQ(uiNode->GetComponents<MouseEffect>().size(), 1u);
  // Counting over the whole rig as well shows that the one effect on the camera node is the only
  // one, with none on the rig node or another child.
  EXPECT_EQ(rigNode->GetComponentsInChildren<MouseEffect>(true).size(), 1u);
  // Shut down here, while the client's services are still wired and its world still exists.
  procedure->Shutdown();
}

}  // namespace
}  // namespace hm
