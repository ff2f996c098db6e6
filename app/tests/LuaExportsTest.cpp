// The Lua exports as the client installs them: the start scene's exporters, the Lua phase
// handed to the Lua phase manager, and the export lists against what is bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "app/ClientApp.h"
#include "app/StartScene.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/framework/EventComponent.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/lua/LuaState.h"
#include "platform/testkit/LogCapture.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/lua/LuaDelegates.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

// These tests boot the client's start scene with Lua over the sample content and check the exports
// from both sides. Each test builds its own BootedClient, asserts that booting worked, then runs
// short Lua snippets through the host and compares what comes back with native state. The last
// test instead holds the static export lists against the live Lua state, with tables that say
// which names are bound and which may still wait. The Lua host's asset system, the main-thread
// queue and the service hooks are process-wide, so the client's destructor takes them down before
// the next test sets them up again.
pf::ContentStore& Content() {
  static pf::ContentStore store;
  // The comma expression lets a static initialiser call AddRoot: the root is added on the first
  // call only, however many clients are built, and the expression yields true.
  static const bool rooted = (store.AddRoot("content"), true);
  (void)rooted;
  return store;
}

// The start scene with the client's wiring and Lua booted over the sample scripts.
class BootedClient {
 public:
  // The order matters here: the catalog is waited for before Lua gets the asset system, and the
  // scene is built before the services are wired and the host is looked up. The asset system is
  // built over the function's static store, which outlives every client.
  BootedClient() : assets(Content()) {
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    // With stepped clock sources, time moves by the steps the test asks for, such as the 0.02 s
    // below, and not by how fast the machine runs.
    world.clock().UseSteppedSources();
    assets.LoadContentCatalogAsync("catalog.json").WaitForCompletion();
    LuaHost::SetAssetSystem(&assets);
    StartScene::Options scene;
    scene.overrides = {"NeedGM=false", "NeedLog=false", "BuildMode=LocalFull"};
    root = StartScene::Build(world, scene);
    world.Step(0.02f);
    ClientApp::WireServices(ClientOptions{});
    host = pf::ServiceRegistry::Get<LuaHost>();
    GameEntry::SetLuaComp(host);
    // A missing host short-circuits to false instead of being dereferenced. The outcome is kept in
    // a flag because ASSERT macros return from the function and so can't be used in a constructor;
    // a test must assert the flag before it uses the host.
    booted = host != nullptr && host->InitAsync();
  }
  // Teardown runs in the reverse of the set-up order, so the phases shut down while the hooks and
  // the asset system are still in place. The procedure service may be null when the scene did not
  // come up.
  ~BootedClient() {
    if (GameEntry::Procedure()) GameEntry::Procedure()->Shutdown();
    ClientApp::UnwireServices();
    // The host was given the address of the assets member, which dies with this object, so the
    // pointer must be cleared here or it would dangle.
    LuaHost::SetAssetSystem(nullptr);
    pf::MainThread::Clear();
  }
  // Runs one chunk and gives its first return value as text. A Lua error is recorded as a
  // non-fatal failure with the code and message, and the test goes on, so a broken snippet usually
  // shows a second failure at the comparison. The host must not be null.
  std::string Text(const std::string& code) {
    pf::LuaResult r = host->DoString(code, "chunkName");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }

  // Members are destroyed in reverse order, so the world and its nodes go before the asset system.
  // Keep assets declared ahead of world.
  pf::Addressables assets;
  pf::World world;
  pf::Node* root = nullptr;
  // Borrowed from the service registry, like root from the scene builder; this class deletes
  // neither of them.
  LuaHost* host = nullptr;
  bool booted = false;
};

// The phase is changed natively, then the call is read back from the list the sample phase manager
// keeps in Lua.
TEST(LuaExportsTest, EnteringTheLuaPhaseHandsItToTheLuaPhaseManager) {
  BootedClient client;
  ASSERT_TRUE(client.booted);
  GameEntry::Procedure()->Fsm()->ChangeState<ProcedureLuaCommon>();
  auto* phase = dynamic_cast<ProcedureLuaCommon*>(GameEntry::Procedure()->CurrentProcedure());
  ASSERT_NE(phase, nullptr);
  // Narrows r to the newest recorded call. Locals end with their chunk, so every snippet has to
  // start with this prefix again.
  const std::string last = "local r = ProcedureManager:GetInstance().received r = r[#r] ";
  // The expected text is the call's name, its first argument and its argument count:
  // "ChangeState", "Battle" and 2. The second argument is the phase itself, used next.
  EXPECT_EQ(client.Text(last + "return r.call .. ' ' .. r[1] .. ' ' .. r.n"), "ChangeState Battle 2");
  // The value is written through the Lua reference and then read from the native pointer, which
  // shows that Lua holds the same phase object and not a copy.
  EXPECT_EQ(client.Text(last + "r[2]:SetString('who', 'lua') return r[2]:GetString('who')"), "lua");
  EXPECT_EQ(phase->GetString("who"), "lua");
  // The init phase is entered (and, with no world map to load here, goes on at once).
  pf::LogCapture log;
  ASSERT_TRUE(client.host->DoString(last + "r[2]:ChangeState('Init')", "chunkName").ok());
  std::vector<std::string> entered;
  // The prefix, with its closing space, is 24 characters long, so substr(24) leaves just the phase
  // name. Later phases may be logged too, so only the first entry is compared.
  for (const std::string& line : log.Lines())
    if (line.starts_with("[ProcedureBase.OnEnter] ")) entered.push_back(line.substr(24));
  // Calling front() on an empty vector is undefined, so the test has to stop here if no phase was
  // entered.
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered.front(), "ProcedureInit");
}

// The scripts reach the one teardown back to login.
TEST(LuaExportsTest, UT_HelperBackToLoginIsTheNativeTeardown) {
  BootedClient client;
  ASSERT_TRUE(client.booted);
  // A copy of the wired hooks, put back after the call. The counting hook captures a local by
  // reference and must not stay installed once this test returns.
  const UT_Helper::TeardownHooks saved = UT_Helper::GetTeardown();
  ASSERT_TRUE(saved.BackToLogin);
  int calls = 0;
  UT_Helper::SetTeardown({[&] { ++calls; }});
  // EXPECT and not ASSERT: a failure here must still reach the line that restores the hooks.
  EXPECT_TRUE(client.host->DoString("CS.UT_Helper.BackToLogin()", "chunkName").ok());
  UT_Helper::SetTeardown(saved);
  EXPECT_EQ(calls, 1);
}

// The sample scripts listen for quality changes on the event service once it is up.
TEST(LuaExportsTest, SampleScriptsHearNativeEventsThroughTheExports) {
  BootedClient client;
  ASSERT_TRUE(client.booted);
  // FireNow delivers before it returns, so the script's value can be read on the next line without
  // stepping the world.
  GameEntry::Event()->FireNow(nullptr, QualityChangedEventArgs::Create(3));
  EXPECT_EQ(client.Text("return require('GameEntry').qualityLevel"), "3");
  // After ReLogin the event with level 1 must leave the value at 3, so the scripts are expected
  // not to act on native events from then on.
  client.host->ReLogin();
  GameEntry::Event()->FireNow(nullptr, QualityChangedEventArgs::Create(1));
  EXPECT_EQ(client.Text("return require('GameEntry').qualityLevel"), "3");
}

// The extension form takes the entity service as its first argument, while the service's own form
// is a method with one more parameter, passed as nil here. The calls that return nothing are
// covered too, because a Lua error in any of them fails the whole chunk.
TEST(LuaExportsTest, TutorialStagingIsBoundOnTheExtensionAndTheEntityService) {
  BootedClient client;
  ASSERT_TRUE(client.booted);
  // No world map yet: both forms answer 0 and no effect id.
  EXPECT_EQ(client.Text("local e = CS.GameEntry.Entity "
                        "local a, b = CS.EntityExtension.ShowTroopHeroEntityByTutorial(e, 1, {x = 1, y = 2}, true) "
                        "local c, d = e:ShowMyTroopEntityByTutorial(1, {x = 1, y = 2}, nil, true) "
                        "CS.EntityExtension.TryShowMainCity(e) e:DestroyEntityByTutorial(-5) "
                        "return table.concat({a, b, c, d, e:ShowMonsterEntityByTutorial(1, 2, {x = 0, y = 0})}, ',')"),
            "0,0,0,0,0");
}

// Every listed kind is bound, or waits on the list below with the reason it is not bound yet;
// every class this client binds stays bound.
TEST(LuaExportsTest, ExportListsAreBoundOrWaiting) {
  // The exact sizes make an entry added or dropped by accident fail here; a deliberate change to a
  // list has to change its number as well.
  EXPECT_EQ(LuaCustomExport::m_LuaCallNativeTypeList.size(), 138u);
  EXPECT_EQ(LuaCustomExport::m_TweenLuaCallNativeTypeList.size(), 31u);
  EXPECT_EQ(LuaCustomExport::m_NativeCallLuaTypeList.size(), 24u);
  std::map<std::string_view, int> kinds;
  for (const auto& e : LuaCustomExport::m_LuaCallNativeTypeList) ++kinds[e.m_Kind];
  // 138 entries over 136 kinds leaves two repeats, and the two checks below name them, so every
  // other kind is listed once. The size is checked first because operator[] would insert a kind
  // that is absent.
  EXPECT_EQ(kinds.size(), 136u);
  EXPECT_EQ(kinds["particle-on-canvas component"], 2);
  EXPECT_EQ(kinds["toolkit button"], 2);

  // The counts above need only the static lists; from here on the checks ask a live Lua state.
  BootedClient client;
  ASSERT_TRUE(client.booted);
  pf::LuaState* lua = LuaHost::GetLuaState();
  ASSERT_NE(lua, nullptr);

  // These texts are both printed and compared: the strict check further down matches reasons by
  // their exact wording, so entries should use the constants.
  const std::string kUnknownMembers = "nothing built so far gives its members";
  const std::string kSubsystem9 = "subsystem 9 (3D screens)";
  const std::string kSubsystem10 = "subsystem 10 (chat and publisher SDK)";
  const std::map<std::string_view, std::string> waiting = {
      {"Base3DUIScene", kSubsystem9},
      {"Troops3DUIScene", kSubsystem9},
      {"pf.RichTextTweens", kUnknownMembers},
      {"pf.AudioMixer", kUnknownMembers},
      {"pf.AudioMixerSnapshot", kUnknownMembers},
      {"pf.AudioMixerGroup", kUnknownMembers},
      {"RadialLayoutGroup", kUnknownMembers},
      {"pf.TransformExtension", kUnknownMembers},
      {"pf.VectorExtension", kUnknownMembers},
      {"pf.ComponentHolder", kUnknownMembers},
      {"pf.AnimationTriggers", kUnknownMembers},
      {"pf.CanvasUpdateRegistry", kUnknownMembers},
      {"pf.ClipperRegistry", kUnknownMembers},
      {"pf.GraphicRegistry", kUnknownMembers},
      {"pf.Clipping", kUnknownMembers},
      {"pf.DefaultControls", kUnknownMembers},
      {"pf.Dropdown", kUnknownMembers},
      {"pf.FontData", kUnknownMembers},
      {"pf.FontUpdateTracker", kUnknownMembers},
      {"pf.AspectRatioFitter", kUnknownMembers},
      {"pf.MaskableGraphic", kUnknownMembers},
      {"pf.MaskUtilities", kUnknownMembers},
      {"pf.StencilMaterial", kUnknownMembers},
      {"pf.VertexHelper", kUnknownMembers},
      {"pf.BaseMeshEffect", kUnknownMembers},
      {"pf.OutlineEffect", kUnknownMembers},
      {"pf.PositionAsUV1", kUnknownMembers},
      {"pf.Shadow", kUnknownMembers},
      {"pf.AutoPlay", kUnknownMembers},
      {"pf.AxisConstraint", kUnknownMembers},
      {"pf.LogBehaviour", kUnknownMembers},
      {"pf.PathMode", kUnknownMembers},
      {"pf.PathType", kUnknownMembers},
      {"pf.RotateMode", kUnknownMembers},
      {"pf.ScrambleMode", kUnknownMembers},
      {"pf.TweenType", kUnknownMembers},
      {"pf.UpdateType", kUnknownMembers},
      {"pf.TweenParams", kUnknownMembers},
      {"pf.Sequentiable", kUnknownMembers},
      {"pf.TweenPath", kUnknownMembers},
      {"pf.TweenVisualManager", kUnknownMembers},
      {"pf.SpriteTweens", kUnknownMembers},
  };
  // Bound here, by this client: these must not lose their binding.
  const std::set<std::string_view> bound = {
      "EntityExtension", "HeroData", "Common", "pf.Node", "pf.Transform", "pf.RectTransform", "pf.RuntimePlatform",
      "pf.Application", "pf.SceneManager", "pf.Scene", "pf.LightmapSettings", "pf.Animator", "pf.Resources",
      "pf.RectOffset", "pf.ColorUtility", "pf.WebRequest", "pf.PointerEventData", "pf.Rect", "pf.Line3D",
      "pf.Button", "pf.Graphic", "pf.GraphicRaycaster", "pf.Image", "pf.InputField", "pf.CanvasScaler",
      "pf.ContentSizeFitter", "pf.GridLayoutGroup", "pf.HorizontalLayoutGroup", "pf.VerticalLayoutGroup",
      "pf.HorizontalOrVerticalLayoutGroup", "pf.LayoutElement", "pf.LayoutRebuilder", "pf.LayoutUtility",
      "pf.Mask", "pf.RawImage", "pf.RectMask2D", "pf.Scrollbar", "pf.ScrollRect", "pf.Selectable", "pf.Slider",
      "pf.Text", "pf.Toggle", "pf.ToggleGroup", "pf.EntityComponent", "pf.Ease", "pf.LoopType", "pf.Tweens",
      "pf.Easing", "pf.Tween", "pf.Tweener", "pf.Sequence", "pf.Sprite", "pf.TimelineDirector", "pf.UIParticle",
      "pf.RichText", "pf.SpriteAtlas", "pf.RichInputField", "pf.RichDropdown",
      // The game's classes with bindings.
      "LuaBaseExport", "LuaNodeExport", "LuaHelper", "EngineObjectExtension", "LuaClickComponent", "LuaTypes",
      "UIConfigManager", "UIMouseDownRay", "GUILink", "UIEventForward", "CLongPressEventTrigger", "AccountManager",
      "RoutineComponent", "GfxComponent", "MainPlayer", "ProcedureLuaCommon", "QualityComponent", "RD_Gfx",
      "RD_Model", "SoundExtension", "SubScenesComponent", "TimeComponent", "SDKManager", "SDK_Platform_Halcyra",
      "HeroPreviewScene", "GameEntry", "ScreenTileChangeArgs", "SelectMapTroop", "LuaSceneHelper", "Draggable",
      "RT_SwitchTroops_TroopSlot", "RT_Troops3D_HeroSlot", "HpBarSplit", "UITimeLine", "RecycleScrollRectBase",
      "RecycleScrollRect", "RecycleVerticalScrollRect", "RecycleHorizontalScrollRect", "QF_ButtonUtil", "QF_LuaButton",
      "QF_LuaEventTrigger", "QF_UIEventTriggerExtension", "TutorialTarget", "GfxAssetLoader",
      "GfxUICanvasHelper", "FilledSlider", "GridLayoutGroup", "LocalizationLabel", "VerticalProgressBar",
      "QF_Dropdown", "QF_Dropdown.Option", "QF_DropdownOption", "QF_QuantitySelector", "QF_MultSlider", "QF_MultProgressBar",
      "QF_TabButton", "QF_TabButton_Animation", "QF_TabGroupBase", "QF_TabGroup", "QF_TabGroup_MultipleChoice"};
  // Lua names that are tables of values (enumerations) rather than classes.
  auto isBound = [&](std::string_view name) {
    // Classes are found directly. Other names are walked from CS one dotted part at a time:
    // "pf.Ease" goes to CS.pf and then to its Ease entry. A missing part turns t into nil, which
    // it stays. rawget bypasses metatables, so an __index handler can't answer for a name that is
    // not there. The name is pasted into a quoted Lua string and must not contain quotes.
    if (lua->FindClass(name)) return true;
    return lua->DoString("local t = CS for p in string.gmatch('" + std::string(name) +
                             "', '[^.]+') do t = type(t) == 'table' and rawget(t, p) or nil end return t ~= nil",
                         "check")
        .First()
        .ToBoolean();
  };
  // A delegate shape counts as bound when it is among the known shapes and not also among the
  // waiting ones.
  auto delegateBound = [](std::string_view shape) {
    return std::find(LuaDelegate::kShapes.begin(), LuaDelegate::kShapes.end(), shape) != LuaDelegate::kShapes.end() &&
           std::find(LuaDelegate::kWaitingShapes.begin(), LuaDelegate::kWaitingShapes.end(), shape) ==
               LuaDelegate::kWaitingShapes.end();
  };
  // A bound entry must not be in the waiting map. An unbound one fails if it is in the bound set,
  // fails if it has no waiting entry, and is otherwise just printed with its reason.
  auto check = [&](const std::vector<LuaExportType>& list, bool delegates, const char* listName) {
    for (const auto& e : list) {
      // The lists of natively called types can hold delegate shapes as well; those are looked up
      // among the shapes, since they are not looked for as classes under CS.
      const bool isDelegate = delegates || std::find(LuaDelegate::kShapes.begin(), LuaDelegate::kShapes.end(),
                                                     e.m_LuaName) != LuaDelegate::kShapes.end();
      const bool ok = isDelegate ? delegateBound(e.m_LuaName) : isBound(e.m_LuaName);
      auto w = waiting.find(e.m_LuaName);
      if (ok) {
        EXPECT_TRUE(w == waiting.end()) << e.m_LuaName << " is bound: take it off the waiting list";
        continue;
      }
      EXPECT_FALSE(bound.count(e.m_LuaName)) << e.m_LuaName << " lost its binding";
      if (w == waiting.end()) {
        ADD_FAILURE() << listName << ": " << e.m_Kind << " (" << e.m_LuaName << ") is neither bound nor waiting";
      } else {
        std::cout << "[waiting] " << e.m_LuaName << " (" << e.m_Kind << "): " << w->second << "\n";
      }
    }
  };
  check(LuaCustomExport::m_LuaCallNativeTypeList, false, "m_LuaCallNativeTypeList");
  check(LuaCustomExport::m_TweenLuaCallNativeTypeList, false, "m_TweenLuaCallNativeTypeList");
  // With the flag set, every entry is judged as a delegate, even one whose name is missing from
  // the known shapes, which then counts as unbound.
  check(LuaCustomExport::m_NativeCallLuaTypeList, true, "m_NativeCallLuaTypeList");
  // Asks for each name directly, so a name that appears in none of the three export lists is still
  // guarded.
  for (std::string_view name : bound) EXPECT_TRUE(isBound(name)) << name << " lost its binding";

  // The game's own classes bound for Lua that come with later work.
  const std::map<std::string_view, std::string> laterClasses = {
      {"DirVec4", kUnknownMembers},
      {"ChatAdapter", kSubsystem10},
      {"ChatEmojiPanel", kSubsystem10},
      {"SDK_Basic", kSubsystem10},
      {"TimeLineController", kSubsystem9},
      {"TimeLineCGSceneData", kSubsystem9},
  };
  // The list check above does not consult this map: an export list entry that is unbound needs a
  // place in waiting, and being named here does not excuse it.
  for (const auto& [name, reason] : laterClasses) {
    if (isBound(name))
      ADD_FAILURE() << name << " is bound: take it off the list of later classes";
    else
      std::cout << "[waiting] " << name << ": " << reason << "\n";
  }

  // Strict: every listed class of subsystems 1 to 4 with known members is bound. What may still
  // wait: the classes of subsystems 9 and 10, and the kinds whose members nothing describes
  // (engine and package kinds, named under "pf.", the radial layout group and DirVec4). An
  // allowed reason that nothing waits for any more must be taken off.
  const std::set<std::string> allowed = {kSubsystem9, kSubsystem10, kUnknownMembers};
  const std::set<std::string_view> unknownGameKinds = {"RadialLayoutGroup", "DirVec4"};
  std::set<std::string> used;
  // Notes the reason as used before judging it. Unknown members are accepted for names under "pf."
  // and the two exceptions: "pf.Shadow" passes by its prefix and "DirVec4" by the set, while any
  // other game class with that reason fails.
  auto strict = [&](std::string_view name, const std::string& reason) {
    used.insert(reason);
    EXPECT_TRUE(allowed.count(reason)) << name << " waits for \"" << reason << "\": it must be bound";
    if (reason == kUnknownMembers) {
      EXPECT_TRUE(name.starts_with("pf.") || unknownGameKinds.count(name))
          << name << " is a class of the game: its members are known, so it must be bound";
    }
  };
  for (const auto& [name, reason] : waiting) strict(name, reason);
  // Both maps have to go through before the unused reasons are looked for: the subsystem 10 reason
  // occurs only among the later classes, so without this loop it would be reported as stale.
  for (const auto& [name, reason] : laterClasses) strict(name, reason);
  for (const std::string& reason : allowed) {
    EXPECT_TRUE(used.count(reason)) << "nothing waits for \"" << reason
                                    << "\" any more: take it off the allowed reasons";
  }
  // The game's classes with bindings: each is bound or waits on the list of later classes.
  // ILuaProcedure is implemented by the Lua side and handed to it (covered above).
  const std::vector<std::string_view> gameClasses = {
      "LuaBaseExport", "LuaNodeExport", "LuaHelper", "LuaSceneHelper", "EngineObjectExtension", "LuaClickComponent",
      "UIHelper", "UI_Controller", "UIConfig", "UIConfigManager", "UIMouseDownRay", "Draggable", "FilledSlider",
      "GridLayoutGroup", "VerticalProgressBar", "LocalizationLabel", "GfxAssetLoader", "GfxUICanvasHelper",
      "TutorialTarget", "QF_ButtonUtil", "QF_Dropdown", "QF_LuaButton", "QF_LuaEventTrigger", "QF_MultProgressBar",
      "QF_MultSlider", "QF_QuantitySelector", "QF_TabButton", "QF_TabButton_Animation", "QF_TabGroupBase",
      "QF_TabGroup", "QF_TabGroup_MultipleChoice", "RecycleScrollRectBase", "RecycleScrollRect",
      "RecycleHorizontalScrollRect", "RecycleVerticalScrollRect", "RecycleScrollRectItemPool",
      "RecycleScrollRectMultipleItemPool", "AccountManager", "CameraController", "ChatAdapter", "ChatEmojiPanel",
      "Common", "RoutineComponent", "DirVec4", "EntityExtension", "GfxComponent", "HeroData", "MainPlayer",
      "ProcedureLuaCommon", "QualityComponent", "RD_Gfx", "RD_Model", "RT_SwitchTroops_TroopSlot",
      "RT_Troops3D_HeroSlot", "SoundExtension", "SubScenesComponent", "TimeComponent", "SDKManager", "SDK_Basic",
      "SDK_Platform_Halcyra", "Base3DUIScene", "Troops3DUIScene", "HeroPreviewScene", "TimeLineController",
      "TimeLineCGSceneData", "LuaSupportedEventType"};
  // The waiting map counts here too: Base3DUIScene and Troops3DUIScene are not among the later
  // classes and, while unbound, pass only through it.
  for (std::string_view name : gameClasses) {
    EXPECT_TRUE(isBound(name) || laterClasses.count(name) || waiting.count(name)) << name << " has no binding";
  }
  // The map side of UIHelper is published under the same name.
  for (const char* member : {"ShowDialog", "Seconds_To_HMS", "OpenTiled", "MoveToTiled", "GetCurMorale", "Calc2to3",
                             "ScreenToMapTile", "CameraRaycast"}) {
    // A member that is not published has type "nil" and fails the comparison, with its name in the
    // message. Only its presence is checked; none of these functions is called.
    EXPECT_EQ(client.Text(std::string("return type(CS.UIHelper.") + member + ")"), "function") << member;
  }
}

}  // namespace
}  // namespace hm
