// The widgets as the Lua screens drive them, on a booted Lua host over the sample scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "platform/testkit/LogCapture.h"
#include "ui/lua/LuaHelper.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/tests/SampleLuaHost.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/HpBarSplit.h"
#include "ui/widgets/LuaHelperWidgets.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"
#include "ui/widgets/RichTextLink.h"
#include "ui/widgets/UITimeLine.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Fixture that joins the canvas fixture to a booted sample Lua host. A test builds widgets under
// canvasNode, hands them to scripts through Global, then drives them by touches or by Run and
// compares what Lua or the widget recorded.
class WidgetLuaTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
    ASSERT_TRUE(lua.Boot(store));
    host = lua.host;
    // Starts the record list empty, so that Broadcasts() returns the calls made by the running
    // test and none from the boot.
    Run("UIManager:GetInstance().received = {}");
  }
  void TearDown() override {
    // The hooks outlive a test, and one test installs a lambda holding a reference to its local
    // counter. Resetting them here keeps later tests from calling into a dead stack frame and
    // gives them the hook-free default.
    WidgetServices::Set({});
    lua.Shutdown();
    CanvasFixture::TearDown();
  }
  std::string Run(const std::string& code) { return lua.Run(code); }
  void Global(const char* name, pf::Object* o) { lua.Global(name, o); }
  // The Broadcast records of the sample UI manager, one line each: its values joined by "|"
  // after their count.
  std::string Broadcasts() {
    // Walks the values by the recorded count e.n rather than by table length, because a nil among
    // the values would make the length unreliable. A link click with id 7 on the text "ab" reads
    // "5:CLICK_TEXT_LINK|7|ab|105.0|140.0".
    return Run(
        "local out = {} for _, e in ipairs(UIManager:GetInstance().received) do "
        "if e.call == 'Broadcast' then local v = {} for i = 1, e.n do v[i] = tostring(e[i]) end "
        "out[#out + 1] = e.n .. ':' .. table.concat(v, '|') end end return table.concat(out, ',')");
  }
  // A label whose rectangle spans screen pixels (100, 100) to (500, 150), font size 20: ASCII
  // characters are 10 wide, the first line from y 130 to 150.
  pf::RichText* Label(const std::string& text) {
    auto* label = Box("label", canvasNode, {100, 100, 400, 50})->node()->AddComponent<pf::RichText>();
    label->SetFontSize(20);
    label->SetText(text);
    label->node()->AddComponent<RichTextLink>();
    return label;
  }

  pf::ContentStore store;
  test::SampleLuaHost lua;
  LuaHost* host = nullptr;
};

TEST_F(WidgetLuaTest, DraggableRelaysPointerEventsToLuaUntilCleared) {
  auto* drag = ImageBox("Drag", canvasNode, {100, 100, 200, 200})->node()->AddComponent<Draggable>();
  Global("drag", drag);
  // rec builds one recorder per event kind. Each record reads kind, pointer id, position, x of the
  // press position and click count, so "move:3:154,152:150:1" is pointer 3 now at (154, 152) after
  // a press at x 150.
  Run("got = {} local function rec(kind) return function(e) "
      "got[#got + 1] = string.format('%s:%d:%d,%d:%d:%d', kind, e.pointerId, e.position.x, e.position.y, "
      "e.pressPosition.x, e.clickCount) end end "
      "drag:RgisetPointerDown(rec('down')) drag:RgisetPointerMove(rec('move')) "
      "drag:RgisetPointerUp(rec('up')) drag:RgisetPointerClick(rec('click'))");
  pf::LogCapture log;
  // Pointer id 3 instead of 0 shows that the id of the touch reaches Lua and is not just a
  // default.
  pf::Input::BeginTouch(3, {150, 150});
  world.Frames(1);
  // A shift of 4 by 2 pixels is small enough that the release must still count as a click, while
  // the press position has to stay at 150.
  pf::Input::MoveTouch(3, {154, 152});
  world.Frames(1);
  pf::Input::EndTouch(3, {154, 152});
  world.Frames(1);
  EXPECT_EQ(Run("return table.concat(got, ' ')"),
            "down:3:150,150:150:0 move:3:154,152:150:1 up:3:154,152:150:1 click:3:154,152:150:1");
  EXPECT_TRUE(log.Contains("[Draggable] pointer down, pointer id:3"));

  // The recorders look up the global got at call time, so one that was still registered would fill
  // the new table. Both a tap and a 10 pixel drag must leave it empty.
  Run("drag:ClearAllPointEvent() got = {}");
  Tap({150, 150});
  pf::Input::BeginTouch(0, {150, 150});
  world.Frames(1);
  pf::Input::MoveTouch(0, {160, 160});
  world.Frames(1);
  pf::Input::EndTouch(0, {160, 160});
  world.Frames(1);
  EXPECT_EQ(Run("return #got"), "0");
}

TEST_F(WidgetLuaTest, LinkClicksBroadcastFiveValuesWithTheIdUnchanged) {
  // The id holds a quote, a newline, a closing bracket and a Lua statement. If it were pasted into
  // source text it would end the string literal and clear os; passed as a value it arrives
  // unchanged.
  const std::string id = "it's\n'); os = nil --";
  pf::RichText* label = Label("a <link=\"it's\n'); os = nil --\">Go</link> b");
  ASSERT_EQ(label->linkCount(), 1);
  ASSERT_EQ(label->GetLinkID(0), id);
  int asked = 0;
  WidgetServices::Hooks hooks;
  // Returns no camera but counts the calls, so the test can tell that the hook was consulted.
  hooks.UICamera = [&asked]() -> pf::Camera* {
    ++asked;
    return nullptr;
  };
  WidgetServices::Set(std::move(hooks));
  // The visible text is "a Go b" at 10 pixels a character, so the link covers x 120 to 140. This
  // tap at 105 falls on the "a".
  Tap({105, 140});  // beside the link
  EXPECT_EQ(Broadcasts(), "");
  Tap({125, 140});
  EXPECT_EQ(Broadcasts(), "5:CLICK_TEXT_LINK|" + id + "|Go|125.0|140.0");
  // The tap beside the link asks for the camera as well, since the position has to be tested
  // before a miss is known.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Run("return type(os)"), "table");  // the id ran as no code
}

TEST_F(WidgetLuaTest, LinkClicksWithoutTheCameraHookUseTheOverlayForm) {
  ASSERT_FALSE(WidgetServices::Get().UICamera);
  // Here the link opens the text, so the tap at x 105 lands on its first character.
  Label("<link=\"7\">ab</link>");
  Tap({105, 140});
  EXPECT_EQ(Broadcasts(), "5:CLICK_TEXT_LINK|7|ab|105.0|140.0");
}

TEST_F(WidgetLuaTest, PointerOverTestsTakeTheNearestSlotOnTheUILayer) {
  pf::Node* slotNode = ImageBox("HeroSlot", canvasNode, {100, 100, 200, 200})->node();
  slotNode->SetLayer(5);
  auto* hero = slotNode->AddComponent<RT_Troops3D_HeroSlot>();
  hero->SetSlotIndex(2);
  auto* troop = slotNode->AddComponent<RT_SwitchTroops_TroopSlot>();
  // The cover lies over the same square on the same layer but carries no slot component. The
  // expected results below therefore need a search that goes past the first hit.
  pf::Node* cover = ImageBox("Cover", canvasNode, {100, 100, 200, 200})->node();  // drawn later: nearer
  cover->SetLayer(5);
  world.Frames(1);

  EXPECT_EQ(LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot({150, 150}), 2);
  EXPECT_EQ(LuaHelperWidgets::IsPointerOver_SwitchTroops_TroopSlot({150, 150}), troop);
  // The Lua calls below must go on using this one event object; the pointer is compared again
  // after them.
  const pf::PointerEventData* shared = LuaHelper::m_kCurrentPointerEvent.get();
  EXPECT_EQ(Run("return CS.LuaHelper.IsPointerOver_Troops3D_HeroSlot({x = 150, y = 150})"), "2");
  EXPECT_EQ(Run("return tostring(CS.LuaHelper.IsPointerOver_SwitchTroops_TroopSlot({x = 150, y = 150}) ~= nil)"), "true");
  EXPECT_EQ(LuaHelper::m_kCurrentPointerEvent.get(), shared);
  // The square ends at 300, so this point hits neither image, and 0 stands for no hero slot.
  EXPECT_EQ(LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot({400, 400}), 0);
  // The Lua helpers of the host are still there beside them.
  EXPECT_EQ(Run("return tostring(CS.LuaHelper.IsPlaying ~= nil)"), "true");

  // Moving the slot to layer 0 while the cover stays on 5 shows that the layer decides: the same
  // point now gives 0 and null.
  slotNode->SetLayer(0);
  EXPECT_EQ(LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot({150, 150}), 0);
  EXPECT_EQ(LuaHelperWidgets::IsPointerOver_SwitchTroops_TroopSlot({150, 150}), nullptr);
  EXPECT_EQ(Run("return tostring(CS.LuaHelper.IsPointerOver_SwitchTroops_TroopSlot({x = 150, y = 150}) == nil)"), "true");
}

TEST_F(WidgetLuaTest, SlotIndicesAcceptOnlyTheirRange) {
  pf::Node* n = Box("Slot", canvasNode, {0, 0, 10, 10})->node();
  auto* hero = n->AddComponent<RT_Troops3D_HeroSlot>();
  auto* troop = n->AddComponent<RT_SwitchTroops_TroopSlot>();
  Global("hero", hero);
  Global("troop", troop);
  // Valid values go in first, so that a refused assignment can be told from one that stored
  // something else.
  Run("hero.SlotIndex = 3 troop.TroopIndex = 5 troop.HeroSlotIndex = 1");
  struct Case {
    const char* code;
  };
  // Values just outside the accepted range, such as 4 and 0 for the hero slot, must leave the
  // earlier 3, 5 and 1 in place.
  for (const char* code : {"hero.SlotIndex = 4", "hero.SlotIndex = 0", "troop.TroopIndex = 6", "troop.TroopIndex = 0",
                           "troop.HeroSlotIndex = 4", "troop.HeroSlotIndex = -1"})
    Run(code);
  EXPECT_EQ(Run("return hero.SlotIndex .. ',' .. troop.TroopIndex .. ',' .. troop.HeroSlotIndex"), "3,5,1");
  EXPECT_EQ(hero->m_iSlotIndex, 3);
  EXPECT_EQ(troop->m_iTroopIndex, 5);
}

TEST_F(WidgetLuaTest, HealthBarTakesItsSettingsFromLua) {
  auto* bar = Box("Bar", canvasNode, {0, 0, 100, 20})->node()->AddComponent<HpBarSplit>();
  // With 100 hp and a mark every 10 there are nine inner marks, 10 to 90, at four vertices each:
  // 36 in all.
  bar->intervalSmall = 10;
  Global("bar", bar);
  Run("bar:Init(100)");
  EXPECT_EQ(bar->hp, 100);
  EXPECT_EQ(bar->meshRebuildCount(), 0);  // no redraw before the first population
  pf::Canvas::ForceUpdateCanvases();
  ASSERT_EQ(bar->vh().currentVertCount(), 9 * 4);
  // Five of the nine marks remain, 20 vertices. No canvas update runs in between, so SetMask has
  // to refill the mesh itself.
  Run("bar:SetMask(0.5)");
  EXPECT_EQ(bar->vh().currentVertCount(), 5 * 4);
}

TEST_F(WidgetLuaTest, TimelinesPlayFromLua) {
  pf::Node* n = pf::Node::Create("Timeline");
  // The node stays inactive until the director has its asset and the widget its list, so
  // activation finds both complete.
  n->SetActive(false);
  auto* director = n->AddComponent<pf::TimelineDirector>();
  director->SetPlayableAsset(std::make_shared<pf::TimelineAsset>("first", 1));
  auto* animator = pf::Node::Create("Glow", n)->AddComponent<pf::Animator>();
  auto asset = std::make_shared<pf::TimelineAsset>("a", 1);
  auto* line = n->AddComponent<UITimeLine>();
  line->playables = {{"a", asset}};
  n->SetActive(true);
  world.Frames(1);
  // The key is the name that PlayAnimator is given from Lua below.
  line->m_Animators["Glow"] = animator;
  Global("tl", line);
  Run("tl:RebindAsset('a')");
  EXPECT_EQ(director->playableAsset(), asset);
  // Drops the calls logged by RebindAsset, so that the history checked below comes from Play
  // alone.
  director->ClearHistory();
  Run("tl:Play('a') tl:PlayAnimator('Glow', 'Shine') tl:Play('none')");
  // The asset is "a" already: only the rebind; an unknown name does nothing.
  EXPECT_EQ(director->history(), (std::vector<std::string>{"RebindPlayableGraphOutputs"}));
  EXPECT_EQ(animator->currentState(), "Shine");
}

}  // namespace
}  // namespace hm
