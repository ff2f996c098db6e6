/*
 * Boots a LuaHost on a node of a private world and checks how it finds modules, restarts after a
 * relogin, drives the frame hooks and passes calls to the Lua managers. The fixture fills a
 * content store, loads its catalog and hands the asset system to LuaHost, which keeps it in static
 * state, so this has to happen before Boot. Tests that want the script map call UseScriptMap
 * before Boot; the others read loose files. Results are read back by running small chunks on the
 * host, and errors through a log listener.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/lua/LuaStack.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

// Longer than the 0.04 that the unscaled frame time is compared with, so the comparison has some
// margin.
constexpr float kDt = 0.05f;

const char kCatalog[] = R"({"id": "main", "version": "1",
  "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})";

// The listener is registered under the object's own address and captures it, so it has to be
// removed before the object goes. The mutex guards the lines in case a message arrives from
// another thread.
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
  int Count(const std::string& part) {
    std::lock_guard lock(mutex);
    int n = 0;
    // Adds one for each matching line, so a text that occurs twice in the same line still counts
    // once.
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// The sample scripts of content/ plus a few probe modules, served by a private asset system.
struct LuaHostTest : ::testing::Test {
  pf::World world;
  pf::ContentStore store;
  // Declared after the store it reads from, so it is destroyed before the store.
  std::unique_ptr<pf::Addressables> assets;
  pf::Node* node = nullptr;
  pf::BaseComponent* base = nullptr;
  LuaHost* host = nullptr;
  // Members outlive the destructor body, so messages logged while the node is being destroyed are
  // still captured.
  LogTap log;

  LuaHostTest() {
    world.clock().UseSteppedSources();
    store.AddRoot("content");
    store.RegisterMemory("catalog.json", kCatalog);
    // Flattened names for the script map, nested files for the loose-file mode.
    store.RegisterMemory("Assets/GameMain/LuaFile/probe_flat.lua", "return 'flat'");
    // The file name carries the "lib_" prefix that the script map tries as its second choice:
    // 'probe/lib.lua' becomes the key probe_lib, which is absent, and then lib_probe_lib.
    store.RegisterMemory("Assets/GameMain/LuaFile/lib/lib_probe_lib.lua", "return 'from lib'");
    store.RegisterMemory("Assets/GameMain/LuaFile/probe/deep.lua", "return 'deep'");
    store.RegisterMemory("Assets/GameMain/LuaFile/lib/probe/libonly.lua", "return 'lib file'");
    store.RegisterMemory("Assets/GameMain/LuaFile/dotted.name.lua", "return 'dotted'");
    store.RegisterMemory("Assets/secret.lua", "return 'outside'");
    // Two assets whose names share the key "dup": the first loaded stays.
    store.RegisterMemory("Assets/GameMain/LuaFile/dup.lua", "return 'first'");
    store.RegisterMemory("Assets/GameMain/LuaFile/dup.lua.txt", "return 'second'");
    assets = std::make_unique<pf::Addressables>(store);
    // Waits for the catalog, since the host can find the labelled scripts only once it is loaded.
    assets->LoadContentCatalogAsync("catalog.json").WaitForCompletion();
    LuaHost::SetAssetSystem(assets.get());
    node = pf::Node::Create("GameFramework");
  }
  // The node goes first, while the asset system still exists, and the static pointer is cleared
  // before the members are freed. The node is null when a test has already destroyed it.
  ~LuaHostTest() override {
    if (node) pf::DestroyImmediate(node);
    LuaHost::SetAssetSystem(nullptr);
  }

  void UseScriptMap() {
    base = node->AddComponent<pf::BaseComponent>();
    ASSERT_TRUE(base->ApplySetting("LuaFileLoadType", "1"));
  }
  void Boot() {
    host = node->AddComponent<LuaHost>();
    ASSERT_TRUE(host->InitAsync());
  }
  // Does not check for an error itself; a failing chunk shows up as a wrong text in the caller's
  // comparison.
  std::string Eval(const std::string& code) { return host->DoString(code, "chunkName").First().ToString(); }
  std::string Calls() {
    return Eval("local e = require 'GameEntry' return table.concat(e.calls, ',')");
  }
};

// The key drops a final ".lua" and turns dots and slashes into underscores, so "../../etc/passwd"
// starts with six of them. The file name turns dots into slashes and appends ".lua", but a name
// that already ends in ".lua" is taken as it stands: "x.y.lua" has the key x_y and the file
// x.y.lua. Empty names, a leading slash, a backslash and two dots in a row give no file at all.
TEST(LuaHostNames, ScriptKeyAndLooseFileName) {
  struct Case {
    const char* module;
    const char* key;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"a.b.c", "a_b_c", "a/b/c.lua"},
      {"a/b", "a_b", "a/b.lua"},
      {"GameEntry", "GameEntry", "GameEntry.lua"},
      {"a.lua", "a", "a.lua"},
      {"x.y.lua", "x_y", "x.y.lua"},
      {"../../etc/passwd.lua", "______etc_passwd", std::nullopt},
      {"..secret", "__secret", std::nullopt},
      {"/abs", "_abs", std::nullopt},
      {"a..lua", "a_", std::nullopt},
      {"a\\b", "a\\b", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(LuaHost::ScriptKey(c.module), c.key);
    EXPECT_EQ(LuaHost::LooseFileName(c.module), c.file);
  }
}

TEST_F(LuaHostTest, RequireFromTheScriptMap) {
  UseScriptMap();
  Boot();
  EXPECT_EQ(LuaHost::Scripts().count("GameEntry"), 1u);
  EXPECT_EQ(Eval("return require 'probe.flat'"), "flat");
  EXPECT_EQ(Eval("return require 'dup'"), "first");
  EXPECT_EQ(Eval("return require 'probe/lib.lua'"), "from lib");
  EXPECT_EQ(Eval("return require 'Singleton' and 'ok'"), "ok");  // lib/Singleton.lua
  // The map is keyed by file name without the folder, so probe/deep.lua is not found as
  // probe_deep. The error names lib_probe_deep, the last key that was tried.
  auto missing = host->DoString("return require 'probe.deep'", "chunkName");
  EXPECT_TRUE(missing.failed());
  EXPECT_NE(missing.error.find("lib_probe_deep"), std::string::npos);
}

TEST_F(LuaHostTest, RequireFromLooseFiles) {
  Boot();
  EXPECT_EQ(Eval("return require 'probe.deep'"), "deep");
  // There is no probe/libonly.lua, so the lookup goes on to the same path below lib/.
  EXPECT_EQ(Eval("return require 'probe.libonly'"), "lib file");
  EXPECT_EQ(Eval("return require 'dotted.name.lua'"), "dotted");
  // The first two names are refused before any file is looked up. The third is a valid name that
  // maps to probe/flat.lua, which does not exist, so it fails without a refusal; hence at least
  // two log lines.
  for (const char* name : {"../secret.lua", "..secret", "probe.flat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(host->DoString(std::string("return require '") + name + "'", "chunkName").failed());
  }
  EXPECT_GE(log.Count("[LuaHost] Refused module name: "), 2);
}

TEST_F(LuaHostTest, ReloginThenInitRestartsWithoutLoading) {
  Boot();
  EXPECT_EQ(Calls(), "Start");
  host->ReLogin();
  // A relogin drops the entry table but keeps the Lua state, and with it the modules already
  // loaded.
  EXPECT_FALSE(host->GameEntryTable().valid());
  ASSERT_NE(LuaHost::GetLuaState(), nullptr);
  // The restart reads no asset: an asset system without scripts still boots.
  pf::ContentStore empty;
  pf::Addressables none(empty);
  LuaHost::SetAssetSystem(&none);
  ASSERT_TRUE(host->InitAsync());
  // "Start" from the first boot is still in the list, which proves that the second InitAsync went
  // on in the same state and called Restart instead of Start.
  EXPECT_EQ(Calls(), "Start,Relogin,Restart");
}

TEST_F(LuaHostTest, FailedLoadIsReported) {
  pf::ContentStore empty;
  pf::Addressables none(empty);
  // Replaces the fixture's asset system before the host boots, so the load finds no scripts.
  LuaHost::SetAssetSystem(&none);
  host = node->AddComponent<LuaHost>();
  EXPECT_FALSE(host->InitAsync());
  EXPECT_EQ(LuaHost::GetLuaState(), nullptr);
  // ran() is false because the chunk was never executed, which differs from a chunk that ran and
  // raised an error.
  EXPECT_FALSE(host->DoString("return 1", "chunkName").ran());
  EXPECT_EQ(host->GetCurLanguageTxt("common_confirm"), "");
  EXPECT_EQ(log.Count("[LuaHost.InitAsync] Loading the scripts failed"), 1);
}

TEST_F(LuaHostTest, HostThatNeverBootedIsDestroyedQuietly) {
  host = node->AddComponent<LuaHost>();
  EXPECT_FALSE(host->DoString("return 1", "chunkName").ran());
  EXPECT_FALSE(host->CreateTable().valid());
  host->ChangeState("battle", 1, "ProcedureGame", 2);
  pf::DestroyImmediate(node);
  // Tells the fixture's destructor that the node is already gone, so it is not destroyed twice.
  node = nullptr;
  EXPECT_EQ(LuaHost::GetLuaState(), nullptr);
  EXPECT_EQ(log.Count("LuaHost"), 0);
}

TEST_F(LuaHostTest, FrameHooksSurviveErrors) {
  Boot();
  world.Run(3, kDt);
  EXPECT_EQ(Eval("return require('GameEntry').frames"), "3");
  EXPECT_EQ(Eval("return require('GameEntry').lateFrames"), "3");
  EXPECT_EQ(Eval("return tostring(require('GameEntry').lastUnscaledDeltaTime > 0.04)"), "true");
  // The counter goes up before the error is raised, so it shows whether the hook was entered. Two
  // frames must give 2 calls and 2 log lines: an error in one frame does not switch the hook off
  // for the next.
  ASSERT_TRUE(host->DoString("calls = 0 function Update() calls = calls + 1 error('bad frame') end", "t").ok());
  host->InitAsync();  // the updater fetches the globals again
  world.Run(2, kDt);
  EXPECT_EQ(Eval("return calls"), "2");
  EXPECT_EQ(log.Count("[LuaUpdater.Update]:: ERROR!!! "), 2);
  EXPECT_EQ(log.Count("bad frame"), 2);
}

TEST_F(LuaHostTest, DoStringAndCallLuaFunction) {
  Boot();
  EXPECT_FALSE(host->DoString("", "chunkName").ran());
  auto err = host->DoString("error('raised')", "chunkName");
  EXPECT_TRUE(err.failed());
  EXPECT_NE(err.error.find("raised"), std::string::npos);
  EXPECT_EQ(log.Count("raised"), 0);  // reaches the caller, not the log

  pf::LuaTable net = host->LuaNetWorkManager();
  ASSERT_TRUE(net.valid());
  // The guid is the largest 64-bit integer. It travels inside a JSON text and must arrive digit
  // for digit, where a conversion to double would round it up by one.
  auto r = host->CallLuaFunction(net, "DispatchNetworkEvent",
                                 {pf::LuaValue(1042), pf::LuaValue(R"({"guid": 9223372036854775807})")});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(Eval("local e = NetworkManager:GetInstance().received[1] return e.call .. ' ' .. e[1] .. ' ' .. e[2]"),
            "DispatchNetworkEvent 1042 {\"guid\": 9223372036854775807}");
  // A missing function is logged and not run. An invalid table or an empty function name also ends
  // without a call.
  EXPECT_FALSE(host->CallLuaFunction(net, "NoSuchFunction", {}).ran());
  EXPECT_EQ(log.Count("Can not found lua function:NoSuchFunction"), 1);
  EXPECT_FALSE(host->CallLuaFunction(pf::LuaTable(), "DispatchNetworkEvent", {}).ran());
  EXPECT_FALSE(host->CallLuaFunction(net, "", {}).ran());
  EXPECT_TRUE(host->LuaUIManager().valid());
  pf::LuaTable t = host->CreateTable();
  t.Set("k", pf::LuaValue("v"));
  EXPECT_EQ(t.Get("k").ToString(), "v");
}

TEST_F(LuaHostTest, FailingManagerSnippetIsLoggedWithItsChunkName) {
  Boot();
  // Works because the managers are looked up when they are asked for and not during the boot: with
  // the globals gone, each of the three lookups below fails and logs once.
  ASSERT_TRUE(host->DoString("UIManager = nil NetworkManager = nil LocalizationManager = nil", "t").ok());
  // The start of Lua's own message for indexing a nil global; the checks below complete it with
  // the global's name.
  const std::string failing = "attempt to index a nil value (global '";
  EXPECT_FALSE(host->LuaUIManager().valid());
  EXPECT_FALSE(host->LuaNetWorkManager().valid());
  EXPECT_EQ(host->GetCurLanguageTxt("common_confirm"), "");
  EXPECT_EQ(log.Count("[LuaHost.FetchManager] chunkName: "), 3);
  EXPECT_EQ(log.Count(failing + "UIManager')"), 1);
  EXPECT_EQ(log.Count(failing + "NetworkManager')"), 1);
  EXPECT_EQ(log.Count(failing + "LocalizationManager')"), 1);
}

TEST_F(LuaHostTest, LocalisedTexts) {
  host = node->AddComponent<LuaHost>();
  EXPECT_EQ(host->GetCurLanguageTxt("common_confirm"), "");
  EXPECT_EQ(host->GetCurLanguageKey(), "");
  ASSERT_TRUE(host->InitAsync());
  EXPECT_EQ(host->GetCurLanguageTxt("common_confirm"), "Confirm");
  // The arguments fill the placeholders of the text in order, and the array overload below has to
  // give the same form.
  EXPECT_EQ(host->GetCurLanguageTxt("territory_tile_level", "3", "Hill"), "Lv.3 Hill");
  EXPECT_EQ(host->GetCurLanguageTxt("territory_tile_level", pf::LuaArray{pf::LuaValue("4"), pf::LuaValue("Lake")}),
            "Lv.4 Lake");
  EXPECT_EQ(host->GetCurLanguageKey(), "en_US");
  // A manager without the function answers "".
  ASSERT_TRUE(host->DoString("LocalizationManager.GetCurLanguageTxt = nil", "t").ok());
  EXPECT_EQ(host->GetCurLanguageTxt("common_confirm"), "");
}

TEST_F(LuaHostTest, PhaseChangesReachTheProcedureManager) {
  Boot();
  ASSERT_TRUE(host->LuaProcedureManager().valid());
  // OnInit is already recorded first, so the two phase changes below are entries 2 and 3.
  EXPECT_EQ(Eval("return ProcedureManager:GetInstance().received[1].call"), "OnInit");
  host->ChangeState("battle", 3, "ProcedureGame", 77);
  EXPECT_EQ(Eval("local e = ProcedureManager:GetInstance().received[2] "
                 "return table.concat({e.call, e[1], e[2], e[3], e[4]}, ' ')"),
            "ChangeState battle 3 ProcedureGame 77");
  pf::Node* common = pf::Node::Create("ProcedureLuaCommon");
  host->ChangeState("Battle", common);
  // Reading name from the second argument shows that the node arrives as a usable object and not
  // just as text.
  EXPECT_EQ(Eval("local e = ProcedureManager:GetInstance().received[3] return e[1] .. ' ' .. e[2].name"),
            "Battle ProcedureLuaCommon");
}

}  // namespace
}  // namespace hm
