/*
 * Checks how an export component on a screen fills a Lua view table. A screen is described as
 * JSON, parsed into a template and instantiated; Push then writes its objects, data and components
 * into the table, and Pop takes the components out again. Whether a Lua host sits in the static
 * slot of GameEntry decides if the screen survives, so each test sets the slot before it
 * instantiates and clears it at the end.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStack.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaNodeExport.h"

namespace hm {
namespace {

struct LogTap {
  std::mutex mutex;
  std::vector<std::string> lines;
  LogTap() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel) {
      std::lock_guard lock(mutex);
      lines.push_back(m);
    });
  }
  ~LogTap() { pf::Log::RemoveListener(this); }
  // Stops at the first match; these tests ask whether a message appeared, not how often.
  bool Has(const std::string& part) {
    std::lock_guard lock(mutex);
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Both kinds of slash become dots and ".lua" is removed as often as it is repeated at the end, so
// "a.lua.lua" gives "a". An empty path stays empty.
TEST(LuaBaseExportTest, TrimMakesModuleNames) {
  struct Case {
    const char* path;
    const char* module;
  };
  const Case cases[] = {{"UI\\Login\\LoginView.lua", "UI.Login.LoginView"},
                        {"UI/Main/MainCtrl", "UI.Main.MainCtrl"},
                        {"", ""},
                        {"a.lua.lua", "a"}};
  for (const auto& c : cases) EXPECT_EQ(LuaBaseExport::Trim(c.path), c.module) << c.path;
}

// Good and bad entries are mixed on purpose. "bad-name" is no Lua identifier, "empty" has no data
// and "Nope" matches no child, and their positions 2, 3 and 1 reappear in the expected log
// messages. The raw string passes the double backslash on to JSON, which reads it as one.
const char kScreen[] = R"({"name": "LoginUI", "rect": {}, "components": [
  {"type": "Canvas"},
  {"type": "LuaNodeExport", "m_kLuaView": "UI\\LoginView.lua", "m_bNestingView": false,
   "m_kLuaDataExportList": [
     {"m_LuaVariableName": "title", "m_kData": "Welcome", "m_eLuaType": 1},
     {"m_LuaVariableName": "maxLen", "m_kData": "9007199254740993", "m_eLuaType": 0},
     {"m_LuaVariableName": "bad-name", "m_kData": "x"},
     {"m_LuaVariableName": "empty", "m_kData": ""}],
   "m_kComponentExportList": [
     {"m_LuaVariableName": "okImage", "m_TypeName": "Image", "m_Component": "Ok"},
     {"m_LuaVariableName": "missing", "m_TypeName": "Image", "m_Component": "Nope"}],
   "m_kManualComponentsExportList": [
     {"m_LuaVariableName": "images", "m_TypeName": "Image", "m_Components": ["Ok", "Cancel"]}]}],
  "children": [{"name": "Ok", "rect": {}, "components": [{"type": "Image"}]},
               {"name": "Cancel", "rect": {}, "components": [{"type": "Image"}]}]})";

struct NodeExportTest : ::testing::Test {
  pf::World world;
  pf::LuaState lua;
  pf::Node* host = nullptr;
  // The JSON names its components by type, so the types are registered before a test parses the
  // screen.
  NodeExportTest() {
    pf::CanvasTypes::Register();
    LuaBaseExport::RegisterType();
    LuaNodeExport::RegisterType();
    pf::LuaCoreExport::Register(lua);
    LuaCustomExport::Register(lua);
  }
};

TEST_F(NodeExportTest, PushFillsTheViewTableAndPopClearsComponents) {
  LogTap log;
  host = pf::Node::Create("Host");
  // A host in the slot (not booted), so the screen does not destroy itself.
  GameEntry::SetLuaComp(host->AddComponent<LuaHost>());
  auto tmpl = pf::PrefabLoader::Parse(kScreen, "test");
  ASSERT_TRUE(tmpl);
  pf::Node* screen = pf::Instantiate(*tmpl);
  auto* exp = screen->GetComponent<LuaNodeExport>();
  ASSERT_NE(exp, nullptr);
  EXPECT_EQ(exp->LuaView(), "UI.LoginView");
  pf::LuaTable view = lua.CreateTable();
  exp->Push(view);
  lua.SetGlobal("view", view);
  // All results are read in one chunk, in the order of the checks below. The last value joins the
  // three refused names: none of them may leave a field in the table.
  auto r = lua.DoString(
      "return view.gameObject.name, view.title, view.maxLen, math.type(view.maxLen), view.okImage.gameObject.name, "
      "#view.images, view.images[2].gameObject.name, view.canvas ~= nil, view.rectTransform ~= nil, "
      "view['bad-name'] == nil and view.empty == nil and view.missing == nil",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.values[0].ToString(), "LoginUI(Clone)");
  EXPECT_EQ(r.values[1].ToString(), "Welcome");
  // 2^53 + 1 survives only as an integer, since a double would end in 992; this and math.type show
  // that the text was not converted through a float.
  EXPECT_EQ(*r.values[2].ToInteger(), 9007199254740993LL);
  EXPECT_EQ(r.values[3].ToString(), "integer");
  EXPECT_EQ(r.values[4].ToString(), "Ok");
  EXPECT_EQ(r.values[5].ToInteger(), 2);
  EXPECT_EQ(r.values[6].ToString(), "Cancel");
  EXPECT_TRUE(r.values[7].ToBoolean());
  EXPECT_TRUE(r.values[8].ToBoolean());
  EXPECT_TRUE(r.values[9].ToBoolean());
  EXPECT_TRUE(log.Has("Invalid lua export data,index:2 name:bad-name"));
  EXPECT_TRUE(log.Has("Invalid lua export data,index:3 name:empty"));
  EXPECT_TRUE(log.Has("Invalid component export data,index:1 name:missing"));

  // Pop removes the single components and the component lists, while plain data such as title and
  // the gameObject stay in the table.
  exp->Pop(view);
  auto after = lua.DoString("return view.okImage == nil, view.images == nil, view.title, view.gameObject ~= nil", "t");
  EXPECT_TRUE(after.values[0].ToBoolean());
  EXPECT_TRUE(after.values[1].ToBoolean());
  EXPECT_EQ(after.values[2].ToString(), "Welcome");
  EXPECT_TRUE(after.values[3].ToBoolean());

  // The same from a script, as a view does with its export component.
  pf::LuaStack<LuaNodeExport*>::Push(lua.L(), exp);
  lua_setglobal(lua.L(), "exp");
  auto scripted = lua.DoString("local v = {} exp:Push(v) return v.title, exp.LuaView", "t");
  ASSERT_TRUE(scripted.ok()) << scripted.error;
  EXPECT_EQ(scripted.values[0].ToString(), "Welcome");
  EXPECT_EQ(scripted.values[1].ToString(), "UI.LoginView");
  GameEntry::SetLuaComp(nullptr);
}

TEST_F(NodeExportTest, NestedViewGetsNoCanvasAndAScreenWithoutLuaGoesAway) {
  // Emptied before the instantiation, because the missing host is what makes the screen destroy
  // itself within the next frame.
  GameEntry::SetLuaComp(nullptr);
  auto tmpl = pf::PrefabLoader::Parse(kScreen, "test");
  ASSERT_TRUE(tmpl);
  pf::Node* orphan = pf::Instantiate(*tmpl);
  // Watches the node without keeping it alive, so it turns false once the screen is gone.
  pf::Ref<pf::Node> ref(orphan);
  world.Step(0.1f);
  EXPECT_FALSE(ref);  // destroyed itself: no Lua host

  host = pf::Node::Create("Host");
  GameEntry::SetLuaComp(host->AddComponent<LuaHost>());
  // The template is unaffected by the first copy's end and can be instantiated again.
  pf::Node* screen = pf::Instantiate(*tmpl);
  auto* exp = screen->GetComponent<LuaNodeExport>();
  // Set before Push, which reads it. The node does have a Canvas, and the same screen with the
  // flag off exports it, so the nil below comes from the flag alone.
  exp->m_bNestingView = true;
  pf::LuaTable view = lua.CreateTable();
  exp->Push(view);
  EXPECT_TRUE(view.Get("canvas").IsNil());
  EXPECT_FALSE(view.Get("rectTransform").IsNil());
  GameEntry::SetLuaComp(nullptr);
}

}  // namespace
}  // namespace hm
