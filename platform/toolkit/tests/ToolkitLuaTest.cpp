/*
 * Drives the toolkit from Lua and checks the outcome from both sides. The fixture registers the
 * core and toolkit bindings in one Lua state and publishes the panel's root as a global, so
 * scripts can build a tree that native code then lays out. Do runs a script that must succeed,
 * while Text runs one for its first result. Lua globals carry elements and counters from one
 * script to the next within a test.
 */
#include <string>

#include "ToolkitFixture.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/ToolkitLua.h"

namespace pf::tk {
namespace {

class ToolkitLuaTest : public ToolkitFixture {
 protected:
  // The panel's root exists since construction, but it can be pushed only after its type is bound,
  // so the registrations come first.
  void SetUp() override {
    ToolkitFixture::SetUp();
    LuaCoreExport::Register(lua);
    ToolkitLua::Register(lua);
    LuaStack<VisualElement*>::Push(lua.L(), root());
    lua_setglobal(lua.L(), "root");
  }
  void Do(const std::string& code) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    LuaResult r = lua.DoString(code, "test");
    ASSERT_TRUE(r.ok()) << r.error;
  }
  std::string Text(const std::string& code) { return lua.DoString(code, "test").First().ToString(); }
  // As a member the state outlives TearDown, so the panel is reset while Lua is still there.
  LuaState lua;
};

TEST_F(ToolkitLuaTest, EveryListedTypeIsBound) {
  // EXPECT rather than ASSERT lets one run report every missing name.
  for (const char* name :
       {"Document", "TreeAsset", "Element", "Image", "QueryExtensions", "QueryBuilder", "QueryState", "ScrollView",
        "ListView", "GroupBox", "Label", "Button", "Toggle", "Scroller", "TextField", "Foldout", "Slider", "SliderInt",
        "MinMaxSlider", "ProgressBar", "DropdownField", "DropdownMenu", "RadioButton", "RadioButtonGroup", "IStyle",
        "ITransform", "IPanel", "ITransitionAnimations", "IExperimental", "IScheduler", "IResolvedStyle", "StyleDisplay",
        "Length", "StyleLength", "Background", "StyleBackground", "StyleColor", "StyleFloat", "Translate", "Rotate",
        "Angle", "Scale", "StyleScale", "RuntimePanelUtils", "ElementExtensions"})
    EXPECT_NE(lua.FindClass(std::string("pf.tk.") + name), nullptr) << name;
  EXPECT_EQ(Text("return CS.pf.tk.LengthUnit.Percent .. ' ' .. CS.pf.tk.DisplayStyle.None"), "1 1");
}

TEST_F(ToolkitLuaTest, ScriptsBuildStyleAndListenToElements) {
  // The three lengths are set in three accepted forms: a number, a string with a unit and a
  // StyleLength object. The toggle gets the same value twice to show that only a real change sends
  // an event.
  Do(R"(
    local b = CS.pf.tk.Button.New()
    b.name = 'ok'
    b.text = 'OK'
    b.style.width = 120
    b.style.height = '40px'
    b.style.marginLeft = CS.pf.tk.StyleLength.New(CS.pf.tk.Length.Percent(10))
    root:Add(b)
    clicks = 0
    b:AddClicked(function() clicks = clicks + 1 end)
    local t = CS.pf.tk.Toggle.New()
    t.name = 'sound'
    root:Add(t)
    changes = ''
    t:RegisterCallback('ChangeEvent<bool>', function(e)
      changes = changes .. tostring(e.previousValue) .. '>' .. tostring(e.newValue) .. ' ' .. e.target.name
    end)
    t.value = true
    t.value = true
    list = CS.pf.tk.ListView.New()
    list.style.height = 100
    list.fixedItemHeight = 20
    list.makeItem = function() return CS.pf.tk.Label.New() end
    list.bindItem = function(row, i) row.text = 'row ' .. i end
    list.itemsCount = 50
    root:Add(list)
    keep = CS.pf.tk.Element.New()
  )");
  world.Frames(2);
  EXPECT_EQ(Text("return root:Q('ok').layout.width .. ' ' .. root:Q('ok').resolvedStyle.height"), "120.0 40.0");
  EXPECT_EQ(Text("return root:Q('ok').style.marginLeft.value.unit"), "1");
  EXPECT_EQ(Text("return changes"), "false>true sound");
  EXPECT_EQ(Text("return list:GetRootElementForIndex(1).text"), "row 1");
  auto* b = Q<Button>(root(), "ok");
  ASSERT_NE(b, nullptr);
  // Invoking the native event directly reaches the Lua function without a simulated pointer click.
  b->clicked.Invoke();
  EXPECT_EQ(Text("return clicks"), "1");
  // Made and never added: destroyed at the end of the frame, and nil for native code.
  lua_getglobal(lua.L(), "keep");
  EXPECT_EQ(LuaStack<VisualElement*>::Get(lua.L(), -1), nullptr);
  lua_pop(lua.L(), 1);

  // A comparison of two elements orders the children.
  Do("root:Sort(function(a, b) if a.typeName > b.typeName then return -1 end return 1 end)");
  EXPECT_EQ(Text("return root:ElementAt(0).typeName"), "Toggle");
  LuaResult q = lua.DoString("return #root:Query(''):Class('tk-button'):ToList() .. ' ' .. root:Query('ok'):Class('tk-button'):First().name", "q");
  EXPECT_EQ(q.First().ToString(), "5 ok") << q.error;  // with the buttons of the list's two scrollers
  // A table is no length, and assigning one must fail the script instead of being ignored.
  EXPECT_FALSE(lua.DoString("root:Q('ok').style.width = {}", "bad").ok());
}

}  // namespace
}  // namespace pf::tk
