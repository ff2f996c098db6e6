/*
 * Drives GameConfigComponent through whole load rounds: a test scripts the table texts, calls
 * LoadConfigs, steps frames until IsInit turns true, then checks the getters and the captured
 * error lines. Offline tests serve the texts from memory or from a content store; online ones
 * answer the same views from a local HTTP server. The fixture holds the world, the log capture and
 * a pointer to the component under test, and resets the process-wide state (main-thread queue,
 * language preference, Lua runner) before each test. Tests that need a precise moment between
 * request and answer hold the answers back and deliver them by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/config/CampConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/ItemConfig.h"
#include "foundation/config/SpecialProps.h"
#include "foundation/config/Spells.h"
#include "foundation/config/TeamConfig.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/testkit/HttpTestServer.h"
#include "platform/testkit/TestWorld.h"

namespace hm {
namespace {

using namespace std::chrono_literals;

// A scripted answer with the default content type and no delay.
pf::HttpTestServer::Response Reply(int status, std::string body) {
  pf::HttpTestServer::Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// A relative path, so the tests must run from the directory that contains content.
const std::filesystem::path kSamples =
    std::filesystem::path("content/Assets/GameMain/Configs/db/en_US");

// The 25 (table, view) pairs of a load, in order.
const std::vector<std::pair<std::string, std::string>> kViews = {
    {"heroes", "heroes"},        {"scene", "stepless_map"},         {"common", "parameters"},
    {"heroes", "teams"},         {"state", "countries"},            {"avatar", "novice_buffs"},
    {"state", "state"},          {"heroes", "spells"},              {"heroes", "buffs"},
    {"buildings", "building_effects"}, {"buildings", "buildings"},  {"buildings", "tiles"},
    {"buildings", "monsters"},   {"item", "items"},                 {"avatar", "special_props"},
    {"heroes", "battle_scenes"}, {"avatar", "msg_push"},            {"activity", "list"},
    {"scene", "grid_ui_click"},  {"activity", "trial_map"},         {"activity", "trial_monster"},
    {"activity", "trial_special_monster"}, {"avatar", "camp"},      {"tools", "commands"},
    {"config", "role_languages"},
};

// A file that cannot be opened gives an empty string and no error here; the mistake shows up later
// as a failed table, because an empty text is refused by the loader.
std::string ReadSample(const std::string& view) {
  std::ifstream in(kSamples / (view + ".txt"));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The table is not part of the name, so views must have distinct names across tables. For example
// ("tiles", "zh_CN") gives Assets/GameMain/Configs/db/zh_CN/tiles.txt.
std::string LocalName(const std::string& view, const std::string& language = "en_US") {
  return "Assets/GameMain/Configs/db/" + language + "/" + view + ".txt";
}

// Collects messages of level Error and above while it lives. The listener captures this and is
// registered under it, so a capture must stay at one address until its destructor removes it.
struct LogCapture {
  std::vector<std::string> errors;
  LogCapture() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel l) {
      if (l >= pf::LogLevel::Error) errors.push_back(m);
    });
  }
  ~LogCapture() { pf::Log::RemoveListener(this); }
  bool Has(const std::string& line) const {
    for (const auto& e : errors)
      if (e == line) return true;
    return false;
  }
  // Matches at position 0 only; used where the rest of the line is wording from a parser or a name
  // that the test does not pin down.
  bool HasPrefix(const std::string& prefix) const {
    for (const auto& e : errors)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// Text assets served from memory; answers are held until Deliver (or posted when automatic).
struct FakeAssets {
  // Keyed by full asset name, as built by LocalName; a name that is absent plays an asset that
  // cannot be loaded.
  std::map<std::string, std::string> texts;
  // Names in the order they were asked for, whether or not a text exists.
  std::vector<std::string> asked;
  bool hold = false;
  std::vector<std::function<void()>> held;

  // The returned loader points back at this object, which therefore has to be alive whenever the
  // component asks for a text.
  GameConfigComponent::TextAssetLoader Loader() {
    return [this](const std::string& name, GameConfigComponent::TextLoaded done) {
      asked.push_back(name);
      auto it = texts.find(name);
      // The text is copied when it is asked for, so editing texts afterwards changes only later
      // requests, not an answer already held.
      std::optional<std::string> text;
      if (it != texts.end()) text = it->second;
      auto answer = [text, done = std::move(done), name]() mutable {
        // The receiver gets either a text with an empty error or no text with a message; the tests
        // look for that message after "Load cfg error:".
        done(text, text ? std::string() : "cannot load text asset " + name);
      };
      // Looked at per request: a test can let a first round run by itself and set hold for the
      // next one.
      if (hold) {
        held.push_back(std::move(answer));
      } else {
        // Queued rather than called here, so the caller sees a load that is still pending and
        // needs a frame to finish.
        pf::MainThread::Post(std::move(answer));
      }
    };
  }
  void Deliver() {
    // The list is emptied before any answer runs, so an answer that triggers another request adds
    // to the fresh list instead of changing the one being walked.
    auto now = std::move(held);
    held.clear();
    for (auto& f : now) f();
  }
  // The language changes only the names; the contents are the en_US samples in any case. The map
  // data asset is not among them, so a test that needs it adds it under its own name.
  void AddSamples(const std::string& language = "en_US") {
    for (const auto& [table, view] : kViews) texts[LocalName(view, language)] = ReadSample(view);
  }
};

// Shared setup for offline and online tests. A test builds the component with Make or MakeServed,
// and each offline test using Make then gives it a loader before LoadConfigs.
class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::MainThread::BindToCurrentThread();
    // Drops callbacks left by an earlier test, which could refer to objects that no longer exist.
    pf::MainThread::Clear();
    // The stored language is a fallback of CurrentLanguage; a leftover value would change the
    // asset names the tests expect.
    pf::Prefs::DeleteKey("CurrentLanguageType");
    GameConfigComponent::SetLuaChunkRunner({});
    world.clock().UseSteppedSources();
  }
  void TearDown() override {
    // A runner may capture locals of the test body by reference, as the language test does, so it
    // must not outlive the test.
    GameConfigComponent::SetLuaChunkRunner({});
    pf::MainThread::Clear();
  }

  // The OnlineDB setting is applied before the config component is added. Each call builds a new
  // node, and cfg then points to the newest component only.
  GameConfigComponent* Make(bool online) {
    pf::Node* n = pf::Node::Create("Services");
    auto* base = n->AddComponent<pf::BaseComponent>();
    base->ApplySetting("OnlineDB", online ? "true" : "false");
    cfg = n->AddComponent<GameConfigComponent>();
    return cfg;
  }
  // The tables as the client has them (OnlineDB off): beside GameEntry and the resource
  // service over `assets`, with their default text-asset loader.
  GameConfigComponent* MakeServed(pf::Addressables& assets) {
    pf::Node* n = pf::Node::Create("Services");
    // Kept inactive while it is put together, so that the components start only when all of them
    // are present and the resource service has its Addressables.
    n->SetActive(false);
    n->AddComponent<GameEntry>();
    n->AddComponent<pf::BaseComponent>()->ApplySetting("OnlineDB", "false");
    n->AddComponent<QueuedResourceComponent>()->SetAddressables(&assets);
    cfg = n->AddComponent<GameConfigComponent>();
    const pf::LogLevel level = pf::Log::ConsoleLevel();
    // Starting GameEntry with only some of its services logs errors; the console is muted for that
    // one frame and its old level restored. Listeners still receive the lines, which is why the
    // capture is emptied afterwards.
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    n->SetActive(true);
    Frames(1);
    pf::Log::SetConsoleLevel(level);
    log.errors.clear();  // the partial GameEntry start
    return cfg;
  }
  // Steps frames until the condition holds, with a wall-clock limit (network answers).
  bool StepUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
    // Frames advance game time by 0.02 s each, while the limit counts real time, since a server
    // answers in real time. The result is false on time-out, so callers assert it.
    return pf::StepUntil([this] { world.Step(0.02f); }, condition, pf::StepLimit::Time(limit));
  }
  void Frames(int n) { world.Run(n, 0.02f); }
  // Steps frames for a while (answers that should change nothing get the time to arrive).
  void StepFor(std::chrono::milliseconds span) { StepUntil([] { return false; }, span); }

  pf::World world;
  // Null until Make or MakeServed has run; the fixture never deletes it.
  GameConfigComponent* cfg = nullptr;
  // Declared after world and so destroyed first: errors logged while the world is torn down are
  // not recorded.
  LogCapture log;
};

// The full local path with the shipped samples: LoadConfigs only starts the loads, so IsInit must
// still be false right after it and tiles must be pending until frames have run.
TEST_F(GameConfigTest, SampleTablesLoadLocallyThroughTheResourceService) {
  pf::ContentStore::Shared().SetRoots({std::filesystem::path("content")});
  pf::Addressables assets(pf::ContentStore::Shared());
  MakeServed(assets);
  EXPECT_FALSE(cfg->IsInit());
  cfg->LoadConfigs();
  EXPECT_FALSE(cfg->IsInit());
  EXPECT_TRUE(cfg->IsPending("tiles"));
  // A time-out may come without any logged error, hence the check before errors[0] is used in the
  // message.
  ASSERT_TRUE(StepUntil([&] { return cfg->IsInit(); }, 2000ms)) << (log.errors.empty() ? "" : log.errors[0]);
  EXPECT_TRUE(log.errors.empty()) << log.errors[0];
  EXPECT_FALSE(cfg->LoadFailed());

  // Storage names: tables loaded without one use the row type's name.
  ASSERT_NE(cfg->GetConfig<Spells>(2001), nullptr);
  EXPECT_EQ(cfg->GetConfig<Spells>(2001)->name, "spell_name_2001");
  EXPECT_EQ(cfg->GetConfig<TilesConfig>(101), nullptr);
  ASSERT_NE(cfg->GetConfig<TilesConfig>(101, "tiles"), nullptr);
  EXPECT_EQ(cfg->GetConfig<TilesConfig>(101, "tiles")->type, 101);
  EXPECT_NE(cfg->GetConfig<CampConfig>(1), nullptr);
  EXPECT_EQ(cfg->GetConfig<TilesConfig>(999, "tiles"), nullptr);
  // A table of another row type answers null.
  EXPECT_EQ(cfg->GetConfig<TeamConfig>(101, "tiles"), nullptr);
  EXPECT_EQ(cfg->GetConfigs<TeamConfig>("tiles"), nullptr);
  ASSERT_NE(cfg->GetConfigs<TeamConfig>("teams"), nullptr);
  EXPECT_EQ(cfg->GetConfigs<TeamConfig>("teams")->Count(), 5);

  EXPECT_EQ(cfg->GetHeroConfig(1001).id, 1001);
  // An unknown hero yields a default object with id 0 and an empty name instead of null, so a
  // caller has to test the id.
  EXPECT_EQ(cfg->GetHeroConfig(42).id, 0);
  EXPECT_TRUE(cfg->GetHeroConfig(42).name.empty());
  const Parameter* army = cfg->GetParameterConfig("Guide_Land_Army");
  ASSERT_NE(army, nullptr);
  EXPECT_EQ(army->Integer(), 3001);
  ASSERT_EQ(cfg->GetAllStep().Count(), 3);
  EXPECT_EQ(cfg->GetAllStep().begin()->first, "1");

  // The lookup tries the second argument joined with the first, then the second alone, and reports
  // the key that matched. ("2001", "100") finds "100:2001"; ("5", "100") has no "100:5" and falls
  // back to "100"; ("5", "7") finds neither and clears realKey, although it still held "100".
  std::optional<std::string> realKey;
  EXPECT_NE(cfg->GetBuffConfig("2001", "100", realKey), nullptr);
  EXPECT_EQ(realKey, "100:2001");
  EXPECT_NE(cfg->GetBuffConfig("5", "100", realKey), nullptr);
  EXPECT_EQ(realKey, "100");
  EXPECT_EQ(cfg->GetBuffConfig("5", "7", realKey), nullptr);
  EXPECT_FALSE(realKey.has_value());
  EXPECT_EQ(cfg->CurrentLanguage(), "en_US");
  // IsInit speaks for the tables only, so the map data asset needs a wait of its own.
  ASSERT_TRUE(StepUntil([&] { return cfg->MapDataConfigAsset != nullptr; }, 2000ms));
  EXPECT_EQ(cfg->MapDataConfigAsset->StopConfig.at(2), (std::vector<float>{0.5f, 0, 180}));

  EXPECT_EQ(GameEntry::GameCfg(), cfg);
}

// A catalog that serves a table and the map data asset from a bundle: the loads see the
// bundle, not the shipped copies.
TEST_F(GameConfigTest, LocalTablesAndTheMapDataAssetSeeCatalogBundles) {
  // A store of its own instead of the shared one, so the names registered here do not reach other
  // tests.
  pf::ContentStore store;
  for (const auto& [table, view] : kViews) store.RegisterMemory(LocalName(view), ReadSample(view));
  const std::string mapData = std::string(GameConfigComponent::MapDataAssetName);
  // The shipped copy has stop 1 and the bundled one stop 2, so the key that is present tells which
  // copy was served.
  store.RegisterMemory(mapData, R"({"StopConfig":[{"key":1,"value":[1]}]})");
  // The bundled tiles table holds row 777 alone. Finding 777 and missing 101, which the shipped
  // table has, shows that the bundle replaces the table rather than adding to it.
  const ConfigJson bundle = {
      {"assets",
       {{LocalName("tiles"), R"({"rows":[{"key":777,"value":{"id":777,"type":777}}]})"},
        {mapData, R"({"StopConfig":[{"key":2,"value":[0.5,0,180]}]})"}}}};
  store.RegisterMemory("bundles/cfg.bundle", bundle.dump());
  // Only these two names are mapped to the bundle; the other tables have no entry and still come
  // from the store by name.
  const ConfigJson catalog = {{"id", "cfg"},
                              {"version", "1"},
                              {"bundles", {{{"name", "cfg"}, {"location", "bundles/cfg.bundle"}}}},
                              {"entries", {{{"key", LocalName("tiles")}, {"bundle", "cfg"}}, {{"key", mapData}, {"bundle", "cfg"}}}}};
  store.RegisterMemory("catalog_cfg.json", catalog.dump());
  pf::Addressables assets(store);
  // Waited for before anything is asked, so that the very first table load already sees the
  // catalog entries.
  ASSERT_TRUE(assets.LoadContentCatalogAsync("catalog_cfg.json").WaitForCompletion().Succeeded());

  MakeServed(assets);
  cfg->LoadConfigs();
  ASSERT_TRUE(StepUntil([&] { return cfg->IsInit() && cfg->MapDataConfigAsset != nullptr; }, 2000ms))
      << (log.errors.empty() ? "" : log.errors[0]);
  ASSERT_NE(cfg->GetConfig<TilesConfig>(777, "tiles"), nullptr);
  EXPECT_EQ(cfg->GetConfig<TilesConfig>(101, "tiles"), nullptr);
  EXPECT_NE(cfg->GetConfig<TeamConfig>(3001, "teams"), nullptr) << "the other tables are the shipped ones";
  EXPECT_EQ(cfg->MapDataConfigAsset->StopConfig.count(2), 1u);
  EXPECT_EQ(cfg->MapDataConfigAsset->StopConfig.count(1), 0u);
  EXPECT_TRUE(log.errors.empty()) << log.errors[0];
}

// Replaces the tables that have their own row rules with handwritten rows, each mixing good,
// repeated and bad ones, and leaves the other views as shipped. A bad row costs only itself: the
// round still reaches IsInit.
TEST_F(GameConfigTest, RowVariantsKeysDuplicatesAndBadRows) {
  FakeAssets assets;
  assets.AddSamples();
  // Five rows, two survivors: "12" and 12 are the same key and the first stays, "abc" is no
  // integer, 13 has a text where level needs a number, and 14 is good.
  assets.texts[LocalName("teams")] = R"({"rows":[
    {"key":"12","value":{"id":12,"name":"first"}},
    {"key":12,"value":{"id":12,"name":"second"}},
    {"key":"abc","value":{"id":1}},
    {"key":13,"value":{"id":13,"level":"high"}},
    {"key":14,"value":{"id":14,"heroes":[{"id":1001,"level":2,"spells":{"any":[1]}}]}}]})";
  // The outer keys a, b and c play no part in lookup. Both first rows carry id 7, so the second is
  // a duplicate, and the text "8" is refused as an id.
  assets.texts[LocalName("heroes")] = R"({"rows":[
    {"key":"a","value":{"id":7,"name":"first"}},
    {"key":"b","value":{"id":7,"name":"second"}},
    {"key":"c","value":{"id":"8"}}]})";
  // The second "1" would set mapground to 9 if it won, and "2" lacks the second camera element.
  assets.texts[LocalName("stepless_map")] = R"({"rows":[
    {"key":"1","value":{"camera":[5000,3000],"mapground":1,"name":"x"}},
    {"key":"1","value":{"camera":[1,0],"mapground":9}},
    {"key":"2","value":{"camera":[5000]}}]})";
  // The opposite rule to the other tables: here the later row replaces the earlier one.
  assets.texts[LocalName("parameters")] = R"({"rows":[
    {"key":"P","value":1},{"key":"P","value":[2,"3"]}]})";
  assets.texts[LocalName("buffs")] = R"({"rows":[
    {"key":"100","value":{"name":"first"}},{"key":"100","value":{"name":"second"}},
    {"key":"101","value":{"displayType":"x"}}]})";
  assets.texts[LocalName("special_props")] = R"({"rows":[]})";
  // Both rows fail, one for its key and one for its null value, but the table itself still loads.
  assets.texts[LocalName("state")] = R"({"rows":[{"key":"x","value":{}},{"key":1,"value":null}]})";
  assets.texts[LocalName("spells")] = R"({"rows":[{"key":"y","value":{"id":1}},{"key":2001,"value":{"id":2001}}]})";
  assets.texts["Assets/GameMain/Configs/MapDataAsset.asset"] = R"({"StopConfig":[{"key":2,"value":[0.5,0,180]}]})";
  Make(false)->SetTextAssetLoader(assets.Loader());
  cfg->LoadConfigs();
  ASSERT_TRUE(StepUntil([&] { return cfg->IsInit(); }, 2000ms));

  // Typed: text key 12 is the integer 12, the first row of a key wins, bad rows are dropped.
  const TeamConfig* twelve = cfg->GetConfig<TeamConfig>(12, "teams");
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(twelve->name, "first");
  EXPECT_EQ(cfg->GetConfig<TeamConfig>(13, "teams"), nullptr);
  ASSERT_NE(cfg->GetConfig<TeamConfig>(14, "teams"), nullptr);
  EXPECT_EQ(cfg->GetConfig<TeamConfig>(14, "teams")->heroes.at(0).id, 1001);
  EXPECT_EQ(cfg->GetConfigs<TeamConfig>("teams")->Count(), 2);
  // The line starts with storage name and key joined without a separator: "teams" and "abc" give
  // "teamsabc", "state" and 1 give "state1".
  EXPECT_TRUE(log.Has("teamsabc ERROR!!! Parse config error:key \"abc\" is not a 32-bit integer"));
  EXPECT_TRUE(log.HasPrefix("teams13 ERROR!!! Parse config error:"));
  EXPECT_TRUE(log.HasPrefix("statex ERROR!!! Parse config error:"));
  EXPECT_TRUE(log.HasPrefix("state1 ERROR!!! Parse config error:"));
  // A table loaded without a storage name logs an empty one and is stored under its type name.
  EXPECT_TRUE(log.HasPrefix("y ERROR!!! Parse config error:"));
  EXPECT_NE(cfg->GetConfig<Spells>(2001), nullptr);

  // The map data asset travels with the tables and stays after UnInit.
  ASSERT_NE(cfg->MapDataConfigAsset, nullptr);
  EXPECT_EQ(cfg->MapDataConfigAsset->StopConfig.at(2).size(), 3u);

  // Hero: keyed by its own id, first wins; bad row names the source.
  EXPECT_EQ(cfg->GetHeroConfig(7).name, "first");
  EXPECT_EQ(cfg->GetHeroConfig(8).id, 0);
  // Hero and step rows are reported by the asset they came from, not by storage name and key.
  EXPECT_TRUE(log.HasPrefix("ERROR!!! Parse config:[" + LocalName("heroes") + "] error:"));

  // Step: camera pair and integer members only; first key wins; missing camera element fails.
  ASSERT_EQ(cfg->GetAllStep().Count(), 1);
  const StepLess& step = cfg->GetAllStep().begin()->second;
  EXPECT_EQ(step.id, 1);
  EXPECT_EQ(step.camera[0], 5000);
  EXPECT_EQ(step.camera[1], 3000);
  // Of the three members, camera goes into the pair and the text name is skipped, which leaves
  // mapground alone.
  ASSERT_EQ(step.stepless.size(), 1u);
  EXPECT_EQ(step.Level("mapground"), 1);
  EXPECT_TRUE(log.HasPrefix("ERROR!!! Parse config:[" + LocalName("stepless_map") + "] error:"));

  // Parameter: the last row of a name wins and the value is kept whole.
  ASSERT_NE(cfg->GetParameterConfig("P"), nullptr);
  EXPECT_EQ(cfg->GetParameterConfig("P")->parameter, ConfigJson::parse(R"([2,"3"])"));
  // The row's key serves for lookup only and is not copied into the Parameter.
  EXPECT_TRUE(cfg->GetParameterConfig("P")->key.empty());

  // Buff: first wins; a bad row is logged with an empty storage name.
  std::optional<std::string> realKey;
  ASSERT_NE(cfg->GetBuffConfig("1", "100", realKey), nullptr);
  EXPECT_EQ(cfg->GetBuffConfig("1", "100", realKey)->name, "first");
  EXPECT_EQ(cfg->GetBuffConfig("1", "101", realKey), nullptr);
  EXPECT_TRUE(log.HasPrefix("101 ERROR!!! Parse config error:"));

  // An empty table is stored and answers null for every key.
  ASSERT_NE(cfg->GetConfigs<SpecialProps>("special_props"), nullptr);
  EXPECT_EQ(cfg->GetConfigs<SpecialProps>("special_props")->Count(), 0);

  cfg->UnInit();
  EXPECT_NE(cfg->MapDataConfigAsset, nullptr);
  EXPECT_EQ(cfg->GetConfigs<SpecialProps>("special_props"), nullptr);
}

// Four ways for one table to fail, all with the same outcome: the view is listed as failed, its
// getters answer null, and the remaining tables finish the round. A second LoadConfigs with a good
// text clears the failure.
TEST_F(GameConfigTest, AFailedTableIsRecordedAndDoesNotHoldIsInit) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: the asset cannot be loaded
    const char* logPrefix;
  } cases[] = {
      {"missing asset", std::nullopt, "Load cfg error:cannot load text asset"},
      {"not JSON", std::string("{\"rows\":["), "Load cfg error:"},
      {"no rows array", std::string(R"({"rows":{}})"), "Load cfg error:"},
      {"empty text", std::string(), "Load cfg error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // World, log capture and assets are new for each case, so an error or a table from one case
    // cannot satisfy the next.
    pf::World local;
    local.clock().UseSteppedSources();
    LogCapture caseLog;
    FakeAssets assets;
    assets.AddSamples();
    if (c.text) {
      assets.texts[LocalName("items")] = *c.text;
    } else {
      assets.texts.erase(LocalName("items"));
    }
    pf::Node* n = pf::Node::Create("Services");
    n->AddComponent<pf::BaseComponent>()->ApplySetting("OnlineDB", "false");
    auto* config = n->AddComponent<GameConfigComponent>();
    config->SetTextAssetLoader(assets.Loader());
    config->LoadConfigs();
    local.Run(5, 0.02f);
    EXPECT_FALSE(config->IsPending("items"));
    EXPECT_TRUE(config->IsInit());
    // LoadFailed reports that at least one table is missing; RoundFailed stays false because typed
    // tables were stored.
    EXPECT_TRUE(config->LoadFailed());
    EXPECT_FALSE(config->RoundFailed());
    EXPECT_EQ(config->FailedViews(), std::vector<std::string>{"items"});
    EXPECT_TRUE(caseLog.HasPrefix(c.logPrefix));
    EXPECT_EQ(config->GetConfigs<ItemConfig>("items"), nullptr);  // absent: getters answer null
    EXPECT_NE(config->GetConfigs<TilesConfig>("tiles"), nullptr);  // the others are in

    assets.texts[LocalName("items")] = ReadSample("items");
    config->LoadConfigs();
    local.Run(5, 0.02f);
    EXPECT_TRUE(config->IsInit());
    EXPECT_FALSE(config->LoadFailed());
  }
}

// Only a round that ends with no typed table stored leaves IsInit false for good; a new round
// can mend it.
TEST_F(GameConfigTest, ARoundWithNoTypedTableFailsUntilARetryLoadsOne) {
  // These four views do not count towards IsInit, even when all of them load.
  const std::vector<std::string> untyped = {"heroes", "stepless_map", "parameters", "buffs"};
  struct Case {
    const char* name;
    bool untypedLoad;  // the hero, step, parameter and buff tables still load
  } cases[] = {{"every table fails", false}, {"every typed table fails", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::World local;
    local.clock().UseSteppedSources();
    LogCapture caseLog;
    FakeAssets assets;
    if (c.untypedLoad) {
      for (const std::string& view : untyped) assets.texts[LocalName(view)] = ReadSample(view);
    }
    // Held so that the state before the answers can be checked: a round with loads pending has not
    // failed yet.
    assets.hold = true;
    pf::Node* n = pf::Node::Create("Services");
    n->AddComponent<pf::BaseComponent>()->ApplySetting("OnlineDB", "false");
    auto* config = n->AddComponent<GameConfigComponent>();
    config->SetTextAssetLoader(assets.Loader());
    config->LoadConfigs();
    EXPECT_FALSE(config->RoundFailed());  // loads still pending
    assets.Deliver();
    EXPECT_FALSE(config->IsInit());
    EXPECT_TRUE(config->RoundFailed());
    // With the four untyped tables loaded, 25 - 4 = 21 views fail; otherwise all 25 do.
    EXPECT_EQ(config->FailedViews().size(), c.untypedLoad ? 21u : 25u);
    EXPECT_EQ(config->GetHeroConfig(1001).id, c.untypedLoad ? 1001 : 0);

    assets.AddSamples();
    config->LoadConfigs();
    // Starting a new round withdraws the earlier verdict at once, before any answer has come in.
    EXPECT_FALSE(config->RoundFailed());
    assets.Deliver();
    EXPECT_TRUE(config->IsInit());
    EXPECT_FALSE(config->RoundFailed());
    EXPECT_FALSE(config->LoadFailed());
  }
}

// UnInit abandons a round without being able to stop its answers, so each late answer has to be
// recognised and ignored, leaving neither data nor a failure behind.
TEST_F(GameConfigTest, ResultsArrivingAfterUnInitAreDropped) {
  FakeAssets assets;
  assets.AddSamples();
  assets.hold = true;
  Make(false)->SetTextAssetLoader(assets.Loader());
  cfg->LoadConfigs();
  ASSERT_EQ(assets.held.size(), 26u);  // 25 tables and the map data asset
  cfg->UnInit();
  // UnInit empties the pending set itself instead of waiting for the answers.
  EXPECT_FALSE(cfg->IsPending("tiles"));
  assets.Deliver();
  Frames(2);
  EXPECT_EQ(cfg->GetConfigs<TilesConfig>("tiles"), nullptr);
  EXPECT_EQ(cfg->GetHeroConfig(1001).id, 0);
  EXPECT_EQ(cfg->GetAllStep().Count(), 0);
  EXPECT_FALSE(cfg->IsInit());
  EXPECT_FALSE(cfg->LoadFailed());

  // A new round after UnInit loads normally, even with the old answers still arriving late.
  cfg->LoadConfigs();
  cfg->UnInit();
  cfg->LoadConfigs();
  // 26 answers of the abandoned round and 26 of the new one. Deliver runs them in the order asked,
  // so the old ones come first and must neither end nor spoil the new round.
  ASSERT_EQ(assets.held.size(), 52u);
  assets.Deliver();
  EXPECT_TRUE(cfg->IsInit());
  EXPECT_NE(cfg->GetConfig<TilesConfig>(101, "tiles"), nullptr);
}

// Lua requests wait in a queue and one is taken per frame. They use the same pending set as the
// tables, so a running one turns IsInit false even when the tables are loaded.
TEST_F(GameConfigTest, LuaRequestsStartOnePerFrameAndShareThePendingSet) {
  FakeAssets assets;
  assets.AddSamples();
  assets.texts[LocalName("custom_view")] = "raw text, not parsed";
  Make(false)->SetTextAssetLoader(assets.Loader());
  cfg->LoadConfigs();
  Frames(3);
  ASSERT_TRUE(cfg->IsInit());

  std::vector<std::string> got;
  int failedCalls = 0;
  GameConfigComponent::WebRequestForLUA("any", "custom_view", [&](const std::string& t) { got.push_back(t); });
  GameConfigComponent::WebRequestForLUA("any", "missing_view", [&](const std::string&) { ++failedCalls; });
  GameConfigComponent::WebRequestForLUA("any", "../../etc/passwd", [&](const std::string&) { ++failedCalls; });
  // Switched on only after the tables are in; clearing asked as well makes the counts below cover
  // the Lua requests alone.
  assets.hold = true;
  assets.asked.clear();
  world.Step(0.02f);
  // Three requests are queued, yet one frame starts just the first.
  EXPECT_EQ(assets.asked.size(), 1u);
  EXPECT_TRUE(cfg->IsPending("custom_view"));
  EXPECT_FALSE(cfg->IsInit());
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_EQ(assets.asked.size(), 2u);  // the third was refused before any load
  EXPECT_TRUE(log.HasPrefix("Load cfg error:refused table or view name"));
  assets.Deliver();
  EXPECT_EQ(got, std::vector<std::string>{"raw text, not parsed"});
  // Neither the missing view nor the refused name calls back; a Lua caller learns of a failure
  // only through the log.
  EXPECT_EQ(failedCalls, 0);
  EXPECT_TRUE(log.HasPrefix("Load cfg error:cannot load text asset"));
  EXPECT_TRUE(cfg->IsInit());

  // A Lua request for a view whose table load is in flight keeps that view pending.
  cfg->LoadConfigs();
  GameConfigComponent::WebRequestForLUA("buildings", "tiles", [&](const std::string&) {});
  world.Step(0.02f);
  // 26 requests of the new round plus the Lua one, which is the last in the list.
  ASSERT_EQ(assets.held.size(), 27u);
  // Run in place and then popped, so that Deliver does not answer it twice. Tiles stays pending
  // because the table load for the same view has not been answered.
  assets.held.back()();  // the Lua answer first
  EXPECT_TRUE(cfg->IsPending("tiles"));
  assets.held.pop_back();
  assets.Deliver();
  EXPECT_FALSE(cfg->IsPending("tiles"));
  EXPECT_TRUE(cfg->IsInit());
}

// The order is Lua, then the stored preference, then en_US. An empty answer counts as none, and so
// does one with path parts, since the language becomes part of an asset name.
TEST_F(GameConfigTest, LanguageComesFromLuaThenPreferenceAndIsCachedUntilUnInit) {
  FakeAssets assets;
  // No texts are added: the test looks at the names asked for, and the loads may fail.
  Make(false)->SetTextAssetLoader(assets.Loader());
  std::vector<std::string> chunks;
  std::optional<std::string> luaAnswer = "zh_CN";
  GameConfigComponent::SetLuaChunkRunner([&](const std::string& code, const std::string& chunk) {
    // Chunk name and code are joined with a bar so that one comparison covers both arguments.
    chunks.push_back(chunk + "|" + code);
    return luaAnswer;
  });
  EXPECT_EQ(cfg->CurrentLanguage(), "zh_CN");
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], "chunk|return LocalizationManager:GetInstance():GetCurLanguageType()");
  luaAnswer = "ja_JP";
  // Still the first answer, although the runner would now say ja_JP: the language is cached.
  EXPECT_EQ(cfg->CurrentLanguage(), "zh_CN");
  cfg->LoadConfigs();
  // The first name asked is heroes because it leads kViews, and it carries the language Lua gave.
  EXPECT_EQ(assets.asked.front(), LocalName("heroes", "zh_CN"));

  // One row per rule. The empty Lua text with de_DE stored gives de_DE, while fr_FR from Lua wins
  // over the same preference.
  struct Case {
    std::optional<std::string> lua;
    std::optional<std::string> pref;
    const char* expected;
  } cases[] = {
      {std::nullopt, std::nullopt, "en_US"},
      {std::string(), std::string("de_DE"), "de_DE"},
      {std::string("../../secret"), std::nullopt, "en_US"},
      {std::nullopt, std::string("en_US/../../x"), "en_US"},
      {std::string("fr_FR"), std::string("de_DE"), "fr_FR"},
  };
  for (const Case& c : cases) {
    luaAnswer = c.lua;
    if (c.pref) {
      pf::Prefs::SetString("CurrentLanguageType", *c.pref);
    } else {
      pf::Prefs::DeleteKey("CurrentLanguageType");
    }
    // Drops the cached language; without it every case would still read zh_CN.
    cfg->UnInit();
    EXPECT_EQ(cfg->CurrentLanguage(), c.expected);
  }
  pf::Prefs::DeleteKey("CurrentLanguageType");
}

// Online: the view query against the test server.
class GameConfigOnlineTest : public GameConfigTest {
 protected:
  // The base setup runs first. The server must be started before its address can be set as the
  // config host, and every view is answered with its local sample.
  void SetUp() override {
    GameConfigTest::SetUp();
    ASSERT_TRUE(server.Start());
    // The host belongs to GameDef, not to this fixture, so the old value is kept for TearDown to
    // put back.
    previousHost = GameDef::ConfigHost();
    ASSERT_TRUE(GameDef::SetConfigHost(server.BaseUrl()));
    for (const auto& [table, view] : kViews) server.SetResponse("GET", Path(table, view), Reply(200, ReadSample(view)));
  }
  void TearDown() override {
    GameDef::SetConfigHost(previousHost);
    server.Stop();
    GameConfigTest::TearDown();
  }
  // Must match the path the component asks for. Unlike the local names it includes the table:
  // ("buildings", "tiles") gives /yx_config_tech_2/_design/buildings/_view/tiles.
  static std::string Path(const std::string& table, const std::string& view) {
    return "/yx_config_tech_2/_design/" + table + "/_view/" + view;
  }

  pf::HttpTestServer server;
  std::string previousHost;
};

// Online, the language travels in the Accept-Language header and the path is the same for all
// languages.
TEST_F(GameConfigOnlineTest, LoadsEveryViewWithTheLanguageHeader) {
  pf::Prefs::SetString("CurrentLanguageType", "de_DE");
  Make(true);
  EXPECT_EQ(cfg->RequestTimeout(), 30000ms);
  cfg->LoadConfigs();
  ASSERT_TRUE(StepUntil([&] { return cfg->IsInit(); })) << (log.errors.empty() ? "" : log.errors[0]);
  EXPECT_TRUE(log.errors.empty());
  const auto requests = server.Requests();
  // One request per view and no more; the map data asset is not asked from the server.
  ASSERT_EQ(requests.size(), 25u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.Header("Accept-Language"), "de_DE") << r.path;
  }
  EXPECT_EQ(server.RequestsTo(Path("buildings", "tiles")).size(), 1u);
  EXPECT_NE(cfg->GetConfig<TilesConfig>(104, "tiles"), nullptr);
  pf::Prefs::DeleteKey("CurrentLanguageType");
}

// Combines an HTTP error with an answer that comes too late. Both views are recorded as failed and
// the round still succeeds with the rest.
TEST_F(GameConfigOnlineTest, FailedViewAndTimeOutAreRecorded) {
  server.SetResponse("GET", Path("item", "items"), Reply(500, "down"));
  auto slow = Reply(200, ReadSample("tiles"));
  // Ten times the 300 ms limit set below, so tiles runs into the time-out well before its answer.
  slow.delay = 3000ms;
  server.SetResponse("GET", Path("buildings", "tiles"), slow);
  Make(true)->SetRequestTimeout(300ms);
  cfg->LoadConfigs();
  ASSERT_TRUE(StepUntil([&] { return cfg->FailedViews().size() == 2 && !cfg->IsPending("tiles"); }));
  EXPECT_TRUE(cfg->IsInit());  // the two failed tables stay absent
  EXPECT_FALSE(cfg->RoundFailed());
  EXPECT_TRUE(log.Has("Load cfg error:HTTP 500"));
  EXPECT_EQ(cfg->GetConfigs<TilesConfig>("tiles"), nullptr);
  EXPECT_NE(cfg->GetConfigs<TeamConfig>("teams"), nullptr);

  // Retry once the service answers.
  server.SetResponse("GET", Path("item", "items"), Reply(200, ReadSample("items")));
  server.SetResponse("GET", Path("buildings", "tiles"), Reply(200, ReadSample("tiles")));
  // IsInit was already true, but loads in flight turn it false again, so the wait below is for the
  // new round.
  cfg->LoadConfigs();
  ASSERT_TRUE(StepUntil([&] { return cfg->IsInit(); }));
}

// A Lua caller gets the body exactly as sent, with no table parsing, while an empty body is logged
// and not passed on.
TEST_F(GameConfigOnlineTest, LuaRequestGetsTheRawBodyAndEmptyBodyIsAnError) {
  server.SetResponse("GET", Path("lua", "raw"), Reply(200, "{\"rows\":[1]}"));
  server.SetResponse("GET", Path("lua", "empty"), Reply(200, ""));
  Make(true);
  std::vector<std::string> got;
  GameConfigComponent::WebRequestForLUA("lua", "raw", [&](const std::string& t) { got.push_back(t); });
  GameConfigComponent::WebRequestForLUA("lua", "empty", [&](const std::string& t) { got.push_back(t); });
  // The request count is needed as well: a view that has not been started yet need not be pending,
  // so the pending checks alone could hold too early.
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 2 && !cfg->IsPending("raw") && !cfg->IsPending("empty"); }));
  EXPECT_EQ(got, std::vector<std::string>{"{\"rows\":[1]}"});
  // With no text to report on, the error names the full address that was asked.
  EXPECT_TRUE(log.Has("Load cfg error:" + server.BaseUrl() + Path("lua", "empty")));
}

TEST_F(GameConfigOnlineTest, UnInitWithRequestsInFlight) {
  for (const auto& [table, view] : kViews) {
    auto r = Reply(200, ReadSample(view));
    // Long enough for UnInit to run while the answers are outstanding, and well within the 600 ms
    // of frames stepped afterwards.
    r.delay = 200ms;
    server.SetResponse("GET", Path(table, view), r);
  }
  Make(true);
  cfg->LoadConfigs();
  // Waits until the server has received all 25 requests, so that UnInit meets every one of them in
  // flight.
  ASSERT_TRUE(server.WaitForRequests(25, 5000ms));
  cfg->UnInit();
  // Every answer arrives and is dropped.
  StepFor(600ms);
  EXPECT_EQ(cfg->GetConfigs<TilesConfig>("tiles"), nullptr);
  EXPECT_EQ(cfg->GetHeroConfig(1001).id, 0);
  EXPECT_FALSE(cfg->IsInit());
  // Dropped answers are not failures, so they leave nothing in the log.
  EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace hm

namespace hm::test {
namespace {

// Texts the table parser must read as the tree parser did: a byte order mark, text that is not
// UTF-8, integers beyond 64 bits (floats to the tree), a NUL byte (the end of the text) and
// repeated members (the last counts).
TEST_F(GameConfigTest, TableTextsReadAsTheTreeParserReadThem) {
  // The three bytes of the UTF-8 byte order mark, placed before the text in the case of that name.
  const std::string bom = "\xEF\xBB\xBF";
  // Two sizes of failure are kept apart. Text that is not JSON loses the whole table, as with the
  // byte FF or 1E400. A member of the wrong type loses only its row: the 30-digit level is read as
  // a floating-point number and refused, while the oversized power does no harm.
  const struct {
    const char* name;
    std::string row;       // the value of row 12 of "teams"
    bool tableLoads;
    const char* teamName;  // of row 12; null: the row is refused
    int32_t level;
    const char* logged;    // a line that must be logged, or null
  } cases[] = {
      {"byte order mark", R"({"id":12,"name":"bom","level":2})", true, "bom", 2, nullptr},
      {"invalid UTF-8 in a text", "{\"id\":12,\"name\":\"\xff\"}", false, nullptr, 0, " is not JSON"},
      {"integer beyond 64 bits in a field", R"({"id":12,"level":123456789012345678901234567890})", true, nullptr, 0,
       "teams12 ERROR!!! Parse config error:member \"level\": expected an integer, got number"},
      {"integer beyond 64 bits elsewhere", R"({"id":12,"name":"big","power":-99999999999999999999,"x":1})", true, "big",
       0, nullptr},
      {"number beyond a double", R"({"id":12,"level":1E400})", false, nullptr, 0, " is not JSON"},
      {"text after a NUL byte", R"({"id":12,"name":"nul","level":4})", true, "nul", 4, nullptr},
      {"repeated member", R"({"id":12,"name":"first","level":1,"name":"last"})", true, "last", 1, nullptr},
      {"repeated member, first one bad", R"({"id":12,"level":"x","name":"n","level":3})", true, "n", 3, nullptr},
      {"repeated member, last one bad", R"({"id":12,"level":3,"name":"n","level":"x"})", true, nullptr, 0,
       "teams12 ERROR!!! Parse config error:member \"level\": expected an integer, got string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAssets assets;
    assets.AddSamples();
    const std::string text = R"({"rows":[{"key":"12","value":)" + c.row + "}]}";
    std::string& stored = assets.texts[LocalName("teams")];
    // The two special texts are chosen by case name, so a renamed case must be renamed here and in
    // the next check too.
    stored = std::string(c.name) == "byte order mark" ? bom + text : text;
    // The length is given because a plain literal would end at the NUL. The brace behind it would
    // break the JSON if reading went on past that byte.
    if (std::string(c.name) == "text after a NUL byte") stored += std::string("\0{", 2);
    // A capture per case, so a line logged by an earlier case cannot count as found here.
    LogCapture rowLog;
    Make(false)->SetTextAssetLoader(assets.Loader());
    cfg->LoadConfigs();
    // Waits for this view to finish instead of for success, since some cases expect the table to
    // fail.
    ASSERT_TRUE(StepUntil([&] { return !cfg->IsPending("teams"); }, 2000ms));
    EXPECT_EQ(cfg->LoadFailed(), !c.tableLoads);
    const TeamConfig* row = cfg->GetConfig<TeamConfig>(12, "teams");
    if (c.teamName == nullptr) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->name, c.teamName);
      EXPECT_EQ(row->level, c.level);
    }
    if (c.logged != nullptr) {
      bool found = false;
      // Searched anywhere in the line: " is not JSON" comes after a beginning that the case does
      // not spell out.
      for (const std::string& line : rowLog.errors) found |= line.find(c.logged) != std::string::npos;
      EXPECT_TRUE(found) << c.logged;
    }
    // The loader refers to this pass's assets, so the component is emptied before they go out of
    // scope.
    cfg->UnInit();
  }
}

}  // namespace
}  // namespace hm::test
