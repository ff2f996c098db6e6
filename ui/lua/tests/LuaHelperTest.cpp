/*
 * Runs the LuaHelper functions twice over, as direct C++ calls and as scripts that go through the
 * CS.LuaHelper binding. The fixture binds one Lua state, and its small helpers turn chunks into
 * tables or texts and publish native objects as globals. The later tests build their own nodes,
 * stores and services. Some of that state is static, such as the Lua component slot of GameEntry
 * and the shared content store, so the tests that set it also reset it. Failing input is checked
 * by return value and by the number of tagged log lines.
 */
#include "ui/lua/LuaHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Texture2D.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "platform/testkit/LogCapture.h"
#include "services/report/GameReportComponent.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaNodeExport.h"

namespace hm {
namespace {

// Lines of the capture that hold `part`.
size_t Count(const pf::LogCapture& log, const std::string& part) {
  size_t n = 0;
  for (const auto& l : log.Lines())
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

// The world is declared before the Lua state, so the state is destroyed first, while the world
// that its wrapped objects came from still exists.
struct LuaHelperTest : ::testing::Test {
  pf::World world;
  pf::LuaState lua;
  LuaHelperTest() {
    pf::LuaCoreExport::Register(lua);
    LuaCustomExport::Register(lua);
  }
  pf::LuaTable Table(const char* code) { return pf::LuaTable(lua.DoString(code, "t").First()); }
  std::string Text(const std::string& code) {
    pf::LuaResult r = lua.DoString(code, "t");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }
  void Global(const char* name, pf::Object* o) {
    // The push leaves one value on the stack and lua_setglobal takes it off again, so the stack
    // stays balanced.
    pf::LuaStack<pf::Object*>::Push(lua.L(), o);
    lua_setglobal(lua.L(), name);
  }
  // Values held in the registry (references that native code holds, among others); released
  // slots hold the integers of the free list and do not count.
  int RegistrySize() {
    lua.Tick();
    lua.FullGC();
    lua_State* L = lua.L();
    // The walk starts from a nil key. Popping just the value leaves the key that lua_next needs
    // for its next turn, and the last call removes that key, so the stack ends as it began.
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
      if (lua_type(L, -1) != LUA_TNUMBER) ++n;
      lua_pop(L, 1);
    }
    return n;
  }
};

// The result has len elements whatever the table holds: missing keys, nil and non-numbers such as
// '7' give 0 silently, while a number outside the 32-bit range gives 0 and a warning. For {-2^31,
// 2^31 - 1, 2^31} the first two are the exact limits and pass, and 2^31 is one too large, hence
// one warning. A zero or negative len gives an empty array.
TEST_F(LuaHelperTest, TableReadersTakeExactlyLenElementsFromKeyOne) {
  struct IntCase {
    const char* table;
    int len;
    std::vector<int32_t> expected;
    size_t warnings;
  } cases[] = {
      {"return {1, 2}", 4, {1, 2, 0, 0}, 0},
      {"return {1, 2, 3}", 2, {1, 2}, 0},
      {"return {1, 2}", -1, {}, 0},
      {"return {1, 2}", 0, {}, 0},
      {"return {2^40}", 1, {0}, 1},
      {"return {-2^31, 2^31 - 1, 2^31}", 3, {INT32_MIN, INT32_MAX, 0}, 1},
      {"return {[2] = 5, x = 1}", 2, {0, 5}, 0},
      {"return {'7', 1.0}", 2, {0, 1}, 0},
      {"return nil", 2, {0, 0}, 0},
  };
  for (const IntCase& c : cases) {
    // A fresh capture for each case keeps the warnings of earlier cases out of the count.
    pf::LogCapture log;
    EXPECT_EQ(LuaHelper::LuaTableToIntArray(Table(c.table), c.len), c.expected) << c.table << " " << c.len;
    EXPECT_EQ(Count(log, "[LuaHelper.LuaTableToIntArray]"), c.warnings) << c.table;
  }

  // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through floating point
  // would return 9007199254740992. The case after it shows that a float with a whole value, 2^40,
  // is accepted too.
  EXPECT_EQ(LuaHelper::LuaTableToLongArray(Table("return {9007199254740993}"), 1),
            std::vector<int64_t>{9007199254740993LL});
  EXPECT_EQ(LuaHelper::LuaTableToLongArray(Table("return {2^40, -3}"), 3),
            (std::vector<int64_t>{1099511627776LL, -3, 0}));
  // A nil in the middle keeps its place, so 'x' stays the third element instead of moving up.
  pf::LuaArray objects = LuaHelper::LuaTableToObjectArray(Table("return {1, nil, 'x'}"), 3);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].ToInteger(), 1);
  EXPECT_TRUE(objects[1].IsNil());
  EXPECT_EQ(objects[2].ToString(), "x");

  // The same through the binding.
  EXPECT_EQ(Text("return table.concat(CS.LuaHelper.LuaTableToIntArray({1, 2}, 4), ',')"), "1,2,0,0");
  EXPECT_EQ(Text("return CS.LuaHelper.LuaTableToLongArray({9007199254740993}, 1)[1]"), "9007199254740993");
  // No length is passed here, so both elements are taken: the count 2 joined with the second
  // element 5 reads "25".
  EXPECT_EQ(Text("local a = CS.LuaHelper.LuaTableToArray({4, 5}) return #a .. a[2]"), "25");
  EXPECT_EQ(Text("return table.concat(CS.LuaHelper.LuaTypeNameList, ',')"), "number,string");
}

// No path of a reader leaves a reference behind.
TEST_F(LuaHelperTest, ReadersReleaseTheTableOnEveryPath) {
  // The loops below log 2000 warnings; the raised level concerns the console, and the capture
  // still counts them all.
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  ASSERT_TRUE(lua.DoString("t = {2^40, 'a', {}, x = 1}", "t").ok());
  // Taken after t exists, so that both measurements include whatever the table and the earlier
  // chunks keep in the registry.
  const int before = RegistrySize();
  pf::LogCapture log;
  pf::LuaResult r = lua.DoString(
      "for i = 1, 1000 do "
      "  CS.LuaHelper.LuaTableToIntArray(t, 5) CS.LuaHelper.LuaTableToIntArray(nil, 2) "
      "  CS.LuaHelper.LuaTableToIntArray(t, -1) CS.LuaHelper.LuaTableToLongArray(t, 0) "
      "  CS.LuaHelper.LuaTableToLongArray(nil, 3) CS.LuaHelper.LuaTableToObjectArray(t, 6) "
      "  CS.LuaHelper.LuaTableToObjectArray(t, -2) "
      "end",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  for (int i = 0; i < 1000; ++i) {
    // Each Table call makes a temporary native reference to t that ends with the statement, so a
    // thousand rounds would show even a single leaked slot per call.
    LuaHelper::LuaTableToIntArray(Table("return t"), 3);
    LuaHelper::LuaTableToLongArray(pf::LuaTable(), 3);
    LuaHelper::LuaTableToObjectArray(Table("return t"), 0);
  }
  EXPECT_EQ(RegistrySize(), before);
  // One warning comes from each int read that reaches the 2^40 in t: 1000 from the script with len
  // 5 and 1000 from the C++ loop with len 3. The 'a', the nested table, the nil argument and the
  // negative length add none, and the long reader does not warn under this tag.
  EXPECT_EQ(Count(log, "[LuaHelper.LuaTableToIntArray]"), 2000u);
  pf::Log::SetConsoleLevel(pf::LogLevel::Info);
}

TEST_F(LuaHelperTest, RunStateAndPlatform) {
  EXPECT_TRUE(LuaHelper::IsPlaying());
  EXPECT_EQ(LuaHelper::GetCurrentPlatform(), RuntimePlatform::LinuxPlayer);
  // The comparison happens inside Lua, so it also proves that the helper's return value and the
  // exported enum member are equal as Lua values.
  EXPECT_EQ(Text("return tostring(CS.LuaHelper.GetCurrentPlatform() == CS.pf.RuntimePlatform.LinuxPlayer)"), "true");
  EXPECT_EQ(Text("return tostring(CS.pf.Application.isPlaying)"), "true");
}

TEST_F(LuaHelperTest, ValidComponentsCountsLiveEntries) {
  pf::Node* n = pf::Node::Create("Holder");
  Global("a", n->AddComponent<pf::Image>());
  Global("b", n->AddComponent<pf::RectTransform>());
  pf::Component* gone = pf::Node::Create("Gone")->AddComponent<pf::Image>();
  // The component is pushed while it is alive and destroyed afterwards, so d is a non-nil Lua
  // value whose native object is gone. That is why {a, d, b} counts 2 and not 3.
  Global("d", gone);
  pf::DestroyImmediate(gone->node());
  struct Case {
    const char* args;
    const char* count;
  } cases[] = {{"nil", "0"}, {"{}", "0"}, {"{a, d, b}", "2"}};
  for (const Case& c : cases)
    EXPECT_EQ(Text(std::string("return CS.LuaHelper.ValidComponents(") + c.args + ")"), c.count) << c.args;
  EXPECT_EQ(LuaHelper::ValidComponents(nullptr), 0);
}

TEST_F(LuaHelperTest, EventReportQueuesNamedMilestonesAndNamedEventsInOrder) {
  pf::Node* services = pf::Node::Create("Services");
  services->AddComponent<GameEntry>();
  auto* report = services->AddComponent<GameReportComponent>();
  world.Step(0.02f);
  ASSERT_EQ(GameEntry::EventReportComp(), report);
  // Six calls leave two entries. The numbers 0, 1002 and 5 queue nothing, 2 is queued under its
  // name "check_update_begin", the empty event name is dropped, and 'evt' is queued after it with
  // its JSON untouched.
  ASSERT_TRUE(lua.DoString("local r = CS.LuaHelper.EventReport r(0) r(1002) r(5) r(2) r('', '{}') r('evt', '{}')", "t")
                  .ok());
  const auto& pending = report->Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(static_cast<int>(pending[0].Status), 2);
  EXPECT_EQ(pending[0].EventName, "check_update_begin");
  EXPECT_EQ(pending[1].EventName, "evt");
  EXPECT_EQ(pending[1].ParamsJson, "{}");
  // Destroying the service must also empty the slot in GameEntry; otherwise the call below would
  // reach a dead component. The pending entries are read before this point because they belong to
  // the report component.
  pf::DestroyImmediate(services);
  EXPECT_EQ(GameEntry::EventReportComp(), nullptr);
  LuaHelper::EventReport(2);  // no report service: nothing
}

TEST_F(LuaHelperTest, TemplateLoadsGoThroughTheResourceQueue) {
  pf::ContentStore store;
  store.RegisterMemory("UI/Thing.prefab", R"({"name": "Thing", "rect": {}})");
  pf::Addressables assets(store);
  {
    // This capture has its own scope so that its one message is not mixed with those counted
    // later.
    pf::LogCapture log;
    EXPECT_EQ(LuaHelper::LoadTemplateAssetSync("UI/Thing.prefab"), nullptr);  // no resource queue yet
    EXPECT_EQ(Count(log, "[LuaHelper.LoadTemplateAssetSync]"), 1u);
  }
  pf::Node* holder = pf::Node::Create("Resources");
  // The node is inactive while the component is added, so the addressables are in place before it
  // is activated.
  holder->SetActive(false);
  holder->AddComponent<QueuedResourceComponent>()->SetAddressables(&assets);
  holder->SetActive(true);
  pf::LogCapture log;
  EXPECT_EQ(Text("return tostring(CS.LuaHelper.LoadTemplateAssetSync('nope'))"), "nil");
  EXPECT_EQ(Count(log, "[LuaHelper.LoadTemplateAssetSync] Can not load nope"), 1u);
  pf::Node* loaded = LuaHelper::LoadTemplateAssetSync("UI/Thing.prefab");
  ASSERT_NE(loaded, nullptr);
  // The plain name shows that the template itself is returned; an instantiated copy would be
  // called "Thing(Clone)".
  EXPECT_EQ(loaded->name(), "Thing");
}

TEST_F(LuaHelperTest, SpriteAtlasesLoadThroughTheResourceQueueAndTheirSpritesLiveWithLua) {
  pf::EngineTypes::Register();
  pf::ContentStore store;
  store.RegisterMemory("UI/Atlas.spriteatlas",
                       R"({"texture": "UI/AtlasTex.ptex", "sprites": [{"name": "a", "rect": [0, 0, 4, 2]}]})");
  // The atlas description lies in the test's own store but its texture in the shared one. The
  // shared store outlives the test, so the entry is removed at the end.
  pf::ContentStore::Shared().RegisterMemory("UI/AtlasTex.ptex", pf::Texture2D::Create(8, 8)->EncodeRaw());
  pf::Addressables assets(store);
  pf::Node* holder = pf::Node::Create("Resources");
  holder->SetActive(false);
  holder->AddComponent<QueuedResourceComponent>()->SetAddressables(&assets);
  holder->SetActive(true);

  // The atlas has one sprite, and asking for the unknown name 'b' gives nil rather than an error.
  EXPECT_EQ(Text("atlas = CS.LuaHelper.LoadSpriteAtlasSync('UI/Atlas.spriteatlas') sprite = atlas:GetSprite('a') "
                 "return atlas.spriteCount .. ' ' .. tostring(atlas:GetSprite('b'))"),
            "1 nil");
  lua.FullGC();
  // Lua holds the only share of the sprite: it stays while Lua keeps it.
  EXPECT_EQ(Text("return sprite.size.x .. 'x' .. sprite.size.y"), "4.0x2.0");
  pf::LuaValue held = lua.GetGlobal("sprite");
  pf::Object* sprite = held.AsObject();
  ASSERT_NE(sprite, nullptr);
  // This reference only observes. The LuaValue above does keep the sprite, so it is cleared along
  // with the global before the collection; with either one left, the sprite would survive and the
  // check would fail.
  pf::Ref<pf::Object> ref(sprite);
  held = {};
  ASSERT_TRUE(lua.DoString("sprite = nil", "t").ok());
  lua.FullGC();
  EXPECT_FALSE(ref);
  pf::LogCapture log;
  EXPECT_EQ(Text("return tostring(CS.LuaHelper.LoadSpriteAtlasSync('UI/Nope.spriteatlas'))"), "nil");
  EXPECT_EQ(Count(log, "[LuaHelper.LoadSpriteAtlasSync] Can not load UI/Nope.spriteatlas"), 1u);
  pf::ContentStore::Shared().UnregisterMemory("UI/AtlasTex.ptex");
}

// Push and the scripts share one validity test.
TEST_F(LuaHelperTest, CheckExportDataMatchesWhatPushSkips) {
  pf::CanvasTypes::Register();
  pf::Node* host = pf::Node::Create("Host");
  GameEntry::SetLuaComp(host->AddComponent<LuaHost>());
  pf::Node* screen = pf::Node::Create("Screen");
  screen->AddComponent<pf::RectTransform>();
  auto* exp = screen->AddComponent<LuaNodeExport>();
  pf::Node* item = pf::Node::Create("Item", screen);
  pf::Component* live = item->AddComponent<pf::Image>();
  pf::Component* destroyed = pf::Node::Create("Old", screen)->AddComponent<pf::Image>();
  // Just the component is destroyed and its node stays. The pointer is kept on purpose, as the
  // dead entry of the list below.
  pf::DestroyImmediate(destroyed);

  AutoFindComponentsExportData autoFound;
  autoFound.m_LuaVariableName = "found";
  autoFound.m_TypeName = "Image";
  autoFound.m_Parent = screen;
  autoFound.m_Components = {live, destroyed};
  ManualComponentsExportData manual;
  manual.m_LuaVariableName = "manual";
  ComponentExportData hyphen;
  hyphen.m_LuaVariableName = "a-b";
  hyphen.m_Component = live;
  ComponentExportData good;
  good.m_LuaVariableName = "good";
  good.m_Component = live;
  LuaExportData data;
  data.m_LuaVariableName = "title";
  data.m_kData = "x";

  // Three entries are refused for different reasons: one list contains a destroyed component
  // beside a live one, one list is empty, and "a-b" is not a usable Lua variable name although its
  // component is alive.
  EXPECT_FALSE(LuaHelper::CheckExportData(&autoFound));
  EXPECT_FALSE(LuaHelper::CheckExportData(&manual));
  EXPECT_FALSE(LuaHelper::CheckExportData(&hyphen));
  EXPECT_TRUE(LuaHelper::CheckExportData(&good));
  EXPECT_TRUE(LuaHelper::CheckExportData(&data));
  // CheckExportData is overloaded on the entry type, so a bare nullptr would be ambiguous; the
  // cast picks one overload.
  EXPECT_FALSE(LuaHelper::CheckExportData(static_cast<const ManualComponentsExportData*>(nullptr)));

  exp->m_kAutoComponentsExportList = {autoFound};
  exp->m_kManualComponentsExportList = {manual};
  exp->m_kComponentExportList = {hyphen, good};
  exp->m_kLuaDataExportList = {data};
  pf::LogCapture log;
  pf::LuaTable view = lua.CreateTable();
  exp->Push(view);
  // The index counts within each list, so the first entries of three different lists all report
  // index 0. The entry "good" sits behind a refused one and is still exported.
  EXPECT_EQ(Count(log, "Invalid components export data,index:0 name:found"), 1u);
  EXPECT_EQ(Count(log, "Invalid components export data,index:0 name:manual"), 1u);
  EXPECT_EQ(Count(log, "Invalid component export data,index:0 name:a-b"), 1u);
  EXPECT_TRUE(view.Get("found").IsNil());
  EXPECT_TRUE(view.Get("manual").IsNil());
  EXPECT_TRUE(view.Get("a-b").IsNil());
  EXPECT_FALSE(view.Get("good").IsNil());
  EXPECT_EQ(view.Get("title").ToString(), "x");
  GameEntry::SetLuaComp(nullptr);
}

}  // namespace
}  // namespace hm
