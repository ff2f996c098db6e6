// The button family as the Lua screens drive it, on a booted Lua host over the sample scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/tests/SampleLuaHost.h"
#include "ui/widgets/QF_ButtonUtil.h"
#include "ui/widgets/QF_LuaButton.h"
#include "ui/widgets/QF_LuaEventTrigger.h"
#include "ui/widgets/QF_SystemLocked.h"
#include "ui/widgets/QF_UIEventTriggerExtension.h"
#include "ui/widgets/TutorialTarget.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Each test puts a widget on a canvas node, hands it to Lua as a global and registers callbacks
// that append text to the Lua table `got`. Scripted touches then drive the widget, and the test
// compares the joined table with the expected text, so both the order and the argument shapes are
// checked. The QF_SystemLocked tests instead read the calls that the sample unlock manager
// recorded in `received`. The point below lies inside the button box that ButtonNode makes, which
// spans 100 to 300 across and 100 to 180 up.
constexpr pf::Vec2 kInside{150, 140};

class ButtonFamilyLuaTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
    ASSERT_TRUE(lua.Boot(store));
    host = lua.host;
    Run("FuncUnlockManager:Reset() got = {}");
  }
  // The hooks outlive a test and may call into the Lua host, so they are emptied before the host
  // shuts down.
  void TearDown() override {
    WidgetServices::Set({});
    lua.Shutdown();
    CanvasFixture::TearDown();
  }
  std::string Run(const std::string& code) { return lua.Run(code); }
  void Global(const char* name, pf::Object* o) { lua.Global(name, o); }
  pf::Node* ButtonNode() { return ImageBox("Btn", canvasNode, {100, 100, 200, 80})->node(); }
  // The unlock manager's calls after the first, "name:id:node name" each.
  std::string LockCalls() {
    // IsFuncUnlock queries are filtered out, so the text is the same whether or not a hook asked
    // the manager; without other calls it is empty.
    return Run(
        "local out = {} for _, e in ipairs(FuncUnlockManager:GetInstance().received) do "
        "if e.call ~= 'IsFuncUnlock' then out[#out + 1] = e.call .. ':' .. tostring(e[1]) .. ':' .. "
        "(e[2] and e[2].name or 'nil') end end return table.concat(out, ' ')");
  }

  pf::ContentStore store;
  test::SampleLuaHost lua;
  LuaHost* host = nullptr;
};

TEST_F(ButtonFamilyLuaTest, ButtonUtilLuaClickReplacesTheEarlierOne) {
  pf::Node* n = ButtonNode();
  n->AddComponent<pf::Button>();
  Global("util", n->AddComponent<QF_ButtonUtil>());
  Run("util:RegisterLuaClick(function(a) got[#got + 1] = 'first' .. tostring(a) end, 1) "
      "util:RegisterLuaClick(function(a, b) got[#got + 1] = 'second' .. a .. b end, 'x', 'y')");
  Tap(kInside);
  EXPECT_EQ(Run("return table.concat(got, ' ')"), "secondxy");
  Run("util:UnregisterLuaClick() got = {}");
  Tap(kInside);
  EXPECT_EQ(Run("return #got"), "0");
  // Unregistering takes the listener off the button itself instead of leaving an idle one behind.
  EXPECT_EQ(n->GetComponent<pf::Button>()->onClick.listenerCount(), 0);
  // Native clicks from Lua get their argument array; status and availability are there too.
  Run("util:RegisterClick(function(args) got[#got + 1] = args[1] .. args[2] end, 'p', 'q') "
      "util.Available = false util:SetButtonStatus(CS.QF_ButtonUtil.ButtonStatus.ST_ENABLE)");
  Tap(kInside);
  // The click still arrives although Available is false.
  EXPECT_EQ(Run("return table.concat(got, ' ') .. tostring(util.Available)"), "pqfalse");
  EXPECT_EQ(Run("return tostring(util.m_kImageList)"), "nil");
}

TEST_F(ButtonFamilyLuaTest, ADestroyedLuaButtonReleasesItsFunctionsAtOnce) {
  pf::Node* n = ButtonNode();
  Global("btn", n->AddComponent<QF_LuaButton>());
  // The table holds its values weakly and the locals end with the chunk, so only the button keeps
  // the functions alive. RegisterPointerDown has to come after RegisterLuaClick, which drops an
  // earlier pointer-down callback; in the other order `down` would be collected and the first
  // check would fail.
  Run("weak = setmetatable({}, {__mode = 'v'}) "
      "local click, long, down = function() end, function() end, function() end "
      "weak.click, weak.long = click, long "
      "btn:RegisterLuaLongPress(long, 0.5, false, 0) btn:RegisterLuaClick(click, {}) "
      "btn:RegisterPointerDown(down) weak.down = down");
  Run("collectgarbage() collectgarbage()");
  EXPECT_EQ(Run("return tostring(weak.click ~= nil and weak.long ~= nil and weak.down ~= nil)"), "true")
      << "held while the button lives";
  pf::DestroyImmediate(n);
  Run("collectgarbage()");
  EXPECT_EQ(Run("return tostring(weak.click) .. tostring(weak.long) .. tostring(weak.down)"), "nilnilnil");
}

TEST_F(ButtonFamilyLuaTest, LuaButtonCallbacksTakeTheirShapes) {
  pf::Node* n = ButtonNode();
  Global("btn", n->AddComponent<QF_LuaButton>());
  Run("btn:RegisterLuaClick(function(a, b) got[#got + 1] = 'click:' .. a .. b end, 'x', 'y') "
      "btn:RegisterPointerDown(function(e, args) got[#got + 1] = 'down:' .. e.position.x .. ':' .. #args .. "
      "args[1] end, 'z') btn.SoundAssetPath = 'Assets/Sound/a.ogg'");
  Tap(kInside);
  // A click gets its arguments unpacked, while pointer-down gets the event and then one array. The
  // x coordinate reaches Lua as a float, hence "150.0".
  EXPECT_EQ(Run("return table.concat(got, ' ')"), "down:150.0:1z click:xy");
  EXPECT_EQ(Run("return btn.SoundAssetPath .. tostring(btn.ScaleNode ~= nil)"), "Assets/Sound/a.oggtrue");
  EXPECT_EQ(Run("return tostring(btn.pointerScale)"), "nil");
}

TEST_F(ButtonFamilyLuaTest, EventTriggerAndExtensionCallLua) {
  pf::Node* n = ButtonNode();
  Global("trigger", n->AddComponent<QF_LuaEventTrigger>());
  Global("ext", n->AddComponent<QF_UIEventTriggerExtension>());
  Run("trigger:RegisterOnPointerDown(function(e) got[#got + 1] = 'down' .. e.pointerId end) "
      "trigger:RegisterClick(function() got[#got + 1] = 'click' end) "
      "ext:RegistCallbackLua('OnPointerUp', function(e, args) got[#got + 1] = 'up' .. e.position.y .. args[1] end, '!') "
      "ext:RegistCallbackLua('OnLongPressStart', function(e, args) got[#got + 1] = 'start' .. tostring(e) .. #args end)");
  // The press and the release fall into separate frames, so the widgets see a short hold.
  auto press = [&] {
    pf::Input::BeginTouch(0, kInside);
    world.Frames(1);
    pf::Input::EndTouch(0, kInside);
    world.Frames(2);
  };
  press();
  EXPECT_EQ(Run("return table.concat(got, ' ')"), "down0 startnil0 click up140.0!");
  Run("trigger:UnregisterAll() got = {}");
  press();
  // UnregisterAll empties only the trigger; the extension on the same node keeps its callbacks.
  EXPECT_EQ(Run("return table.concat(got, ' ')"), "startnil0 up140.0!");
}

TEST_F(ButtonFamilyLuaTest, TutorialTargetsFromLua) {
  pf::Node* n = ButtonNode();
  auto* t = n->AddComponent<TutorialTarget>();
  t->m_kTargetType = "pf.Button";
  Run("local t = CS.TutorialTarget.Find('') t.KeyName = 'build'");
  EXPECT_EQ(t->KeyName(), "build");
  EXPECT_EQ(Run("local t = CS.TutorialTarget.Find('build') return t.LuaTypeOf .. '|' .. t.TargetType .. '|' .. "
                "tostring(t.RectTran ~= nil)"),
            "return typeof(CS.pf.Button)|pf.Button|true");
  // LuaTypeOf is source text, so Lua has to load and run it to get the type.
  EXPECT_EQ(Run("return tostring(load(CS.TutorialTarget.Find('build').LuaTypeOf)() == typeof(CS.pf.Button))"), "true");
  EXPECT_EQ(Run("return tostring(CS.TutorialTarget.Find('Build'))"), "nil");
}

// The client's answer: the Lua unlock manager.
void AskLua() {
  WidgetServices::Hooks hooks;
  hooks.IsSystemUnlock = [](int id) {
    auto v = LuaHost::DoStringFirst("return FuncUnlockManager:GetInstance():IsFuncUnlock(" + std::to_string(id) + ")",
                                    "t");
    // A query that returns no value counts as locked.
    return v && v->ToBoolean();
  };
  WidgetServices::Set(std::move(hooks));
}

// The manager has id 13 unlocked in the last two cases. Only the one with a hook leaves the node
// shown; without a hook the widget treats the system as locked, registers the node and hides it.
TEST_F(ButtonFamilyLuaTest, SystemLockedHandsALockedNodeToTheManager) {
  struct Case {
    const char* what;
    bool unlock;
    bool hook;
    const char* registered;
    bool shown;
  } cases[] = {{"locked", false, true, "Cs_RegisterLockFunc:13:Chat", false},
               {"unlocked", true, true, "", true},
               {"no answer from the client", true, false, "Cs_RegisterLockFunc:13:Chat", false}};
  for (const Case& c : cases) {
    Run("FuncUnlockManager:Reset()");
    if (c.unlock) Run("FuncUnlockManager:GetInstance():Unlock(13)");
    if (c.hook) AskLua();
    else WidgetServices::Set({});
    pf::Node* holder = Box("Holder", canvasNode, {0, 0, 10, 10})->node();
    pf::Node* chat = Box("Chat", canvasNode, {0, 0, 10, 10})->node();
    // The holder stays inactive until both fields are set, because the widget reads them when it
    // is activated.
    holder->SetActive(false);
    auto* locked = holder->AddComponent<QF_SystemLocked>();
    locked->m_kNode = chat;
    locked->m_eSystemType = FuncType::CHAT;
    holder->SetActive(true);
    EXPECT_EQ(LockCalls(), c.registered) << c.what;
    EXPECT_EQ(chat->activeSelf(), c.shown) << c.what;
    pf::DestroyImmediate(holder);
    // The unregister call comes at destruction in each case, even after "unlocked", where nothing
    // was registered. The chat node is destroyed later, so its name can still be read here.
    EXPECT_EQ(LockCalls(), std::string(c.registered) + (*c.registered ? " " : "") + "Cs_UnregisterLockFunc:13:Chat")
        << c.what;
    pf::DestroyImmediate(chat);
  }
}

TEST_F(ButtonFamilyLuaTest, SystemLockedOnItsOwnNodeHidesItself) {
  AskLua();
  pf::Node* n = Box("Report", canvasNode, {0, 0, 10, 10})->node();
  n->SetActive(false);
  // With no fields set, the widget uses its own node and the default type, id 9. It switches the
  // node off during the activation that started it.
  n->AddComponent<QF_SystemLocked>();
  n->SetActive(true);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_EQ(LockCalls(), "Cs_RegisterLockFunc:9:Report");
}

TEST_F(ButtonFamilyLuaTest, SystemLockedWithoutLuaCallsNothing) {
  GameEntry::SetLuaComp(nullptr);
  pf::Node* n = Box("Report", canvasNode, {0, 0, 10, 10})->node();
  n->AddComponent<QF_SystemLocked>();
  pf::DestroyImmediate(n);
  // The host returns only after the node is gone, so both the start and the destruction of the
  // widget run without Lua.
  GameEntry::SetLuaComp(host);
  EXPECT_EQ(LockCalls(), "");
}

}  // namespace
}  // namespace hm
