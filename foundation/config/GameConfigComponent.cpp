/*
 * Loads the data tables from a web query or from local text assets, turns their JSON rows into
 * records and keeps those for lookup. LoadConfigs and Update both feed StartLoad, and the answer
 * ends in OnText by either route; table texts go on to ApplyTable, Lua texts to the queued
 * callback. m_IsInit counts the loads in flight per view, so an Enter needs its matching Leave.
 * Two counters sort late answers: one from an old generation is dropped, one from an old round
 * still stores its rows but is left out of the tallies.
 */
#include "foundation/config/GameConfigComponent.h"

#include <any>
#include <charconv>

#include "foundation/config/ActivityConfig.h"
#include "foundation/config/BattleScenes.h"
#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/BuildingsEffectConfig.h"
#include "foundation/config/CampConfig.h"
#include "foundation/config/ConfigDocument.h"
#include "foundation/config/ConfigJson.h"
#include "foundation/config/ConfigValue.h"
#include "foundation/config/CountriesConfig.h"
#include "foundation/config/GMCommandConfig.h"
#include "foundation/config/GameLanguageConfig.h"
#include "foundation/config/GridClickConfig.h"
#include "foundation/config/ItemConfig.h"
#include "foundation/config/MessageConfig.h"
#include "foundation/config/MonsterConfig.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/SpecialProps.h"
#include "foundation/config/Spells.h"
#include "foundation/config/StateConfig.h"
#include "foundation/config/TeamConfig.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/config/TrialMapConfig.h"
#include "foundation/config/TrialMonsterConfig.h"
#include "foundation/config/TrialSpecialMonsterConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/HookTables.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/network/WebRequest.h"

namespace hm {

// Selects the branch of ApplyTable. Typed rows go to m_ConfigMap through the spec's mapper; the
// other four kinds fill maps of their own.
enum class RowVariant { Typed, Buff, Hero, Step, Parameter };
using TypedMapper = bool (*)(const ConfigValue& value, std::unique_ptr<ConfigBase>& out, std::string& error);

struct GameConfigComponent::TableSpec {
  const char* table;
  const char* view;
  RowVariant variant;
  // When empty, a Typed table is stored under typeName, the name GetConfigs falls back to. A table
  // stored as "teams" must be asked for by that name.
  std::string_view storageName;  // as passed with the load
  std::string_view typeName;
  const std::type_info* rowType;
  // Null except for Typed, the one branch that calls it.
  TypedMapper map;
};

struct GameConfigComponent::Job {
  const TableSpec* spec = nullptr;  // null for a Lua request
  std::string table;
  std::string view;
  // Copies of the component's counters, taken when the load starts and compared when it ends. Lua
  // jobs leave round at 0 because they do not reach EndTableLoad.
  uint64_t generation = 0;
  uint64_t round = 0;
  std::function<void(const std::string&)> luaAction;
};

namespace {

// Fills out only after the mapping succeeded, so a bad row leaves it as it was. Each T gives a
// function of the same signature, which is why TableSpec can hold a plain pointer.
template <class T>
bool MapTyped(const ConfigValue& value, std::unique_ptr<ConfigBase>& out, std::string& error) {
  auto row = std::make_unique<T>();
  if (!MapConfigRow(value, *row, error)) return false;
  out = std::move(row);
  return true;
}

// Takes the name, the type_info and the mapper from one T, so the type FindTable checks is the
// type MapTyped creates. The static_cast in GetConfig rests on that.
#define HM_TYPED(table, view, storage, T) \
  {table, view, RowVariant::Typed, storage, ConfigTypeName<T>::value, &typeid(T), &MapTyped<T>}

// The runner is built on the first call, so it is usable whatever the order of static
// initialisation. All components share it.
GameConfigComponent::LuaChunkRunner& LuaRunner() {
  static GameConfigComponent::LuaChunkRunner runner;
  return runner;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("GameConfigComponent", [] {
  return std::vector<pf::HookTables::Entry>{{"LuaChunkRunner", static_cast<bool>(LuaRunner())}};
});

// Replaces every {0}, then every {1}. The search resumes behind the inserted value, so a value
// that contains its own token cannot loop. LocalConfigURL with "en_US" and "items" gives
// Assets/GameMain/Configs/db/en_US/items.txt.
std::string Format(std::string pattern, std::string_view a, std::string_view b) {
  for (auto [token, value] : {std::pair<std::string_view, std::string_view>{"{0}", a}, {"{1}", b}}) {
    for (size_t at = pattern.find(token); at != std::string::npos; at = pattern.find(token, at + value.size())) {
      pattern.replace(at, token.size(), value);
    }
  }
  return pattern;
}

// The row's "key" as text: a text as it stands, a number in its JSON form, else empty.
std::string KeyText(const ConfigValue& row) {
  const std::optional<ConfigValue> key = row.Find("key");
  if (!key || key->is_null()) return {};
  if (key->is_string()) return key->get<std::string>();
  return key->Dump();
}

// Succeeds only if the whole text is one number in range: "12" gives 12, while "", "12a", "+5" and
// "2147483648" are refused. For "12a" out has already become 12, so use it only after a true
// result.
bool ParseInt32(const std::string& text, int32_t& out, std::string& error) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    error = "key \"" + text + "\" is not a 32-bit integer";
    return false;
  }
  return true;
}

// Static, so a ConfigValue built on it does not depend on a temporary.
const ConfigJson& NullJson() {
  static const ConfigJson null;
  return null;
}

// A missing "value" becomes JSON null here; whether that is an error is left to the mapping that
// follows.
ConfigValue ValueOf(const ConfigValue& row) {
  std::optional<ConfigValue> value = row.Find("value");
  return value ? *value : ConfigValue(NullJson());
}

}  // namespace

const std::string GameConfigComponent::LocalConfigURL = "Assets/GameMain/Configs/db/{0}/{1}.txt";
// Static, so WebRequestForLUA can queue without an instance. Requests wait here until Update takes
// them; UnInit discards those still waiting.
std::deque<LuaConfigLoadUnit> GameConfigComponent::m_LuaConfigList;

// Loads start in this order. The array lives until the program ends, so jobs may keep pointers
// into it. A new row needs a higher kTableCount: too many rows do not compile, and too few leave
// zeroed specs whose null names would reach std::string.
const GameConfigComponent::TableSpec* GameConfigComponent::Tables() {
  static const TableSpec kTables[kTableCount] = {
    {"heroes", "heroes", RowVariant::Hero, "", "HeroConfig", &typeid(HeroConfig), nullptr},
    {"scene", "stepless_map", RowVariant::Step, "", "StepLess", &typeid(StepLess), nullptr},
    {"common", "parameters", RowVariant::Parameter, "", "Parameter", &typeid(Parameter), nullptr},
    HM_TYPED("heroes", "teams", "teams", TeamConfig),
    HM_TYPED("state", "countries", "countries", CountriesConfig),
    HM_TYPED("avatar", "novice_buffs", "novice_buffs", NoviceBuffConfig),
    HM_TYPED("state", "state", "state", StateConfig),
    HM_TYPED("heroes", "spells", "", Spells),
    {"heroes", "buffs", RowVariant::Buff, "", "BuffConfig", &typeid(BuffConfig), nullptr},
    HM_TYPED("buildings", "building_effects", "building_effects", BuildingsEffectConfig),
    HM_TYPED("buildings", "buildings", "buildings", BuildingsConfig),
    HM_TYPED("buildings", "tiles", "tiles", TilesConfig),
    HM_TYPED("buildings", "monsters", "monsters", MonsterConfig),
    HM_TYPED("item", "items", "items", ItemConfig),
    HM_TYPED("avatar", "special_props", "special_props", SpecialProps),
    HM_TYPED("heroes", "battle_scenes", "", BattleScenes),
    HM_TYPED("avatar", "msg_push", "", MessageConfig),
    HM_TYPED("activity", "list", "list", ActivityConfig),
    HM_TYPED("scene", "grid_ui_click", "grid_ui_click", GridClickConfig),
    HM_TYPED("activity", "trial_map", "trial_map", TrialMapConfig),
    HM_TYPED("activity", "trial_monster", "trial_monster", TrialMonsterConfig),
    HM_TYPED("activity", "trial_special_monster", "trial_special_monster", TrialSpecialMonsterConfig),
    HM_TYPED("avatar", "camp", "", CampConfig),
    HM_TYPED("tools", "commands", "commands", GMCommandConfig),
    HM_TYPED("config", "role_languages", "role_languages", GameLanguageConfig),
  };
  return kTables;
}
#undef HM_TYPED

namespace {

// Loads a text asset through the resource service, so catalog bundles and downloaded content
// are seen; the answer comes on a later tick. A name the service would refuse, or no service,
// fails on the next main-thread drain.
void LoadThroughResource(const std::string& assetName, GameConfigComponent::TextLoaded done) {
  QueuedResourceComponent* resource = GameEntry::Resource();
  if (resource == nullptr || assetName.rfind("Assets/", 0) != 0) {
    std::string reason = resource == nullptr ? "no resource service to load " + assetName
                                             : "cannot load text asset " + assetName;
    // Posted rather than called at once, so the answer comes after the loader has returned, as
    // TextLoaded promises.
    pf::MainThread::Post([done = std::move(done), reason = std::move(reason)] { done(std::nullopt, reason); });
    return;
  }
  // Success and failure share one handler, which stays alive as long as either callback does.
  auto answer = std::make_shared<GameConfigComponent::TextLoaded>(std::move(done));
  LoadAssetCallbacks callbacks;
  callbacks.LoadAssetSuccessCallback = [answer](const std::string& name, pf::Object* asset, float, const std::any&) {
    // The cast gives null both for a null asset and for one of another type, so both are reported
    // as a failure.
    const auto* text = dynamic_cast<const pf::TextAsset*>(asset);
    if (text == nullptr) {
      (*answer)(std::nullopt, "cannot load text asset " + name);
      return;
    }
    (*answer)(text->text(), {});
  };
  callbacks.LoadAssetFailureCallback = [answer](const std::string& name, LoadResourceStatus, const std::string& message,
                                                const std::any&) {
    (*answer)(std::nullopt, "cannot load text asset " + name + ": " + message);
  };
  resource->LoadAsset(assetName, &pf::AssetType::Of<pf::TextAsset>(), 0, callbacks);
}

}  // namespace

GameConfigComponent::GameConfigComponent()
    : m_kTextLoader(&LoadThroughResource), m_kDocument(std::make_unique<ConfigDocument>()) {
  RegisterAs(this);
}

GameConfigComponent::~GameConfigComponent() { *m_kAlive = false; }

void GameConfigComponent::SetLuaChunkRunner(LuaChunkRunner runner) { LuaRunner() = std::move(runner); }

void GameConfigComponent::SetTextAssetLoader(TextAssetLoader loader) {
  // m_kTextLoader must stay callable, since LoadConfigs and StartLoad invoke it without a check.
  m_kTextLoader = loader ? std::move(loader) : TextAssetLoader(&LoadThroughResource);
}

// Slashes, dots, colons and braces are refused because the names become parts of paths and URLs.
// "en_US" passes, "en-US" does not; nor does an empty name or one above 64 characters.
bool GameConfigComponent::IsPlainIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Without a base component the online route is taken.
bool GameConfigComponent::OnlineDB() const {
  const auto* base = pf::ServiceRegistry::Get<pf::BaseComponent>();
  return base == nullptr || base->OnlineDB();
}

// The first answer is cached until UnInit, so all tables of a run share one language even if the
// preference changes meanwhile.
std::string GameConfigComponent::CurrentLanguage() {
  if (!m_CurrentLanguage.empty()) return m_CurrentLanguage;
  std::string code;
  if (LuaRunner()) {
    std::optional<std::string> fromLua;
    // An exception from the script counts as no answer, so the preference is tried instead of the
    // load breaking off.
    try {
      fromLua = LuaRunner()("return LocalizationManager:GetInstance():GetCurLanguageType()", "chunk");
    } catch (...) {
      fromLua.reset();
    }
    // An empty answer is passed over silently, an unusable one is logged; both leave code empty
    // for the fallback below.
    if (fromLua && IsPlainIdentifier(*fromLua)) {
      code = *fromLua;
    } else if (fromLua && !fromLua->empty()) {
      pf::Log::Warning(pf::Cat("[GameConfigComponent] Refused language code from Lua: ", *fromLua));
    }
  }
  if (code.empty()) {
    code = pf::Prefs::HasKey(CurrentLanguageType) ? pf::Prefs::GetString(CurrentLanguageType) : "en_US";
    // The preference ends up in an asset path too, so it must pass the same check. An empty stored
    // text fails it and becomes "en_US".
    if (!IsPlainIdentifier(code)) {
      pf::Log::Warning(pf::Cat("[GameConfigComponent] Refused language code from the preferences: ", code));
      code = "en_US";
    }
  }
  m_CurrentLanguage = code;
  return code;
}

// Advancing the round first keeps late answers of the previous one out of the tallies reset here.
// Earlier data stays readable meanwhile. Hero, step and buff rows already stored keep their old
// values in a new round, so call UnInit first if they must be refreshed.
void GameConfigComponent::LoadConfigs() {
  ++m_iRound;
  m_iTablesLoaded = 0;
  m_FailedViews.clear();
  for (int i = 0; i < kTableCount; ++i) {
    const TableSpec& spec = Tables()[i];
    Job job;
    job.spec = &spec;
    job.table = spec.table;
    job.view = spec.view;
    job.generation = m_iGeneration;
    job.round = m_iRound;
    StartLoad(std::move(job));
  }
  std::weak_ptr<bool> alive = m_kAlive;
  // Map data loads locally even when OnlineDB is on. It is neither entered in m_IsInit nor
  // tallied, so IsInit can be true before it arrives and FailedViews does not show its failure.
  m_kTextLoader(std::string(MapDataAssetName), [this, alive](std::optional<std::string> text, std::string) {
    // A failed load keeps the asset already held, whereas text that arrives but cannot be read
    // clears it below.
    if (!alive.lock() || !text) return;
    auto asset = std::make_shared<hm::MapDataConfigAsset>();
    std::string error;
    // The false turns exceptions off; malformed text comes back as a discarded value.
    const ConfigJson doc = ConfigJson::parse(*text, nullptr, false);
    if (doc.is_discarded() || !hm::MapDataConfigAsset::FromJson(doc, *asset, error)) {
      pf::Log::Warning(pf::Cat("[GameConfigComponent] ", MapDataAssetName, " is not a map data asset. ", error));
      MapDataConfigAsset.reset();
      return;
    }
    // Only the pointer is replaced, so a reader holding the former asset keeps a valid object.
    MapDataConfigAsset = std::move(asset);
  });
}

// Lua requests count as pending as well, so starting one makes this false again until it ends.
bool GameConfigComponent::IsInit() const { return !m_ConfigMap.empty() && m_IsInit.empty(); }

// If the 4 tables with their own maps load and the 21 typed ones fail, ended is 4 + 21 = 25 while
// m_ConfigMap is empty, so the round has failed.
bool GameConfigComponent::RoundFailed() const {
  const size_t ended = static_cast<size_t>(m_iTablesLoaded) + m_FailedViews.size();
  return m_iRound > 0 && ended >= static_cast<size_t>(kTableCount) && m_ConfigMap.empty();
}

// Pointers obtained from GetConfig, GetConfigs, GetBuffConfig or GetParameterConfig dangle after
// this. MapDataConfigAsset is kept.
void GameConfigComponent::UnInit() {
  m_CurrentLanguage.clear();
  m_HeroConfigMap.clear();
  m_ConfigMap.clear();
  m_LuaConfigList.clear();
  _buffConfigs.clear();
  m_StepConfigMap.Clear();
  m_ParameterConfigMap.clear();
  m_IsInit.clear();
  // Loads still in flight finish later; their results belong to the old generation.
  ++m_iGeneration;
  m_iTablesLoaded = 0;
  m_FailedViews.clear();
}

// A count, not a flag: a Lua request may name a view that a table load is already fetching. The
// view then stands at 2 and stays pending until the second Leave.
void GameConfigComponent::Enter(const std::string& view) { ++m_IsInit[view]; }

void GameConfigComponent::Leave(const std::string& view) {
  auto it = m_IsInit.find(view);
  if (it == m_IsInit.end()) return;
  // The entry has to go at zero, because IsInit and IsPending look at its presence, not at the
  // number.
  if (--it->second <= 0) m_IsInit.erase(it);
}

void GameConfigComponent::StartLoad(Job job) {
  Enter(job.view);
  // Resolved before the routes part, so FetchOnline later finds the cached code.
  const std::string language = CurrentLanguage();
  if (OnlineDB()) {
    // Built in a statement of its own because job is moved in the next one; within a single call
    // the move could come first and empty the names.
    std::string url = Format(GameDef::ConfigURL(), job.table, job.view);
    m_kRoutines.StartRoutine(FetchOnline(std::move(job), std::move(url)));
    return;
  }
  // The table name plays no part in the local path, so two tables with the same view name would
  // read the same file.
  std::string assetName = Format(LocalConfigURL, language, job.view);
  // Expires with the component, so an answer that comes later returns before it touches any
  // member.
  std::weak_ptr<bool> alive = m_kAlive;
  m_kTextLoader(assetName, [this, alive, job = std::move(job), assetName](std::optional<std::string> text,
                                                                          std::string reason) {
    if (!alive.lock()) return;
    OnText(job, text.has_value(), text ? *text : std::string(), reason, assetName);
  });
}

// Both parameters are taken by value so that they live in the coroutine frame; references would
// dangle once StartLoad returns.
pf::Routine GameConfigComponent::FetchOnline(Job job, std::string url) {
  auto request = pf::WebRequest::Get(url);
  request->SetRequestHeader("Accept-Language", CurrentLanguage());
  request->SetTimeout(m_kRequestTimeout);
  request->SendWebRequest();
  co_await pf::WaitForOperation(request);
  // A failed request goes on to OnText as well. Returning early would leave the view pending and
  // hold IsInit at false.
  const bool ok = request->result() == pf::WebRequest::Result::Success;
  OnText(job, ok, request->text(), request->error(), url);
}

void GameConfigComponent::OnText(const Job& job, bool ok, const std::string& text, const std::string& error,
                                 const std::string& source) {
  // No Leave here: UnInit has already emptied m_IsInit, and a new load of the same view may have
  // entered since, whose count this would take away.
  if (job.generation != m_iGeneration) {
    pf::Log::Debug(pf::Cat("[GameConfigComponent] Dropped a result that arrived after UnInit: ", job.view));
    return;
  }
  if (job.spec == nullptr) {
    // On an error or an empty text the callback is not run; the script gets no answer, only the
    // log has the reason.
    if (!ok) {
      pf::Log::Error("Load cfg error:" + error);
    } else if (text.empty()) {
      pf::Log::Error("Load cfg error:" + source);
    } else if (job.luaAction) {
      job.luaAction(text);
      if (job.generation != m_iGeneration) return;  // the callback ran UnInit
    }
    Leave(job.view);
    return;
  }
  bool stored = false;
  if (!ok) {
    pf::Log::Error("Load cfg error:" + error);
  } else if (text.empty()) {
    pf::Log::Error("Load cfg error:empty text from " + source);
  } else {
    stored = ApplyTable(*job.spec, text, source);
  }
  EndTableLoad(job, stored);
}

// Counting an answer of an older round could complete the new one too early. Leave runs for it all
// the same, since its Enter went into the same map.
void GameConfigComponent::EndTableLoad(const Job& job, bool ok) {
  if (job.round == m_iRound) {
    if (ok) {
      ++m_iTablesLoaded;
    } else {
      m_FailedViews.push_back(job.view);
    }
  }
  Leave(job.view);
}

// False means that the document as a whole is unusable. A bad row is logged and skipped, and the
// table still counts as loaded.
bool GameConfigComponent::ApplyTable(const TableSpec& spec, const std::string& text, const std::string& source) {
  // One document serves table after table, so the rows are turned into records before the next
  // Parse.
  if (!m_kDocument->Parse(text)) {
    pf::Log::Error(pf::Cat("Load cfg error:", source, " is not JSON"));
    return false;
  }
  const ConfigValue doc = m_kDocument->Root();
  const std::optional<ConfigValue> rows = doc.is_object() ? doc.Find("rows") : std::nullopt;
  if (!rows || !rows->is_array()) {
    pf::Log::Error(pf::Cat("Load cfg error:", source, " has no \"rows\" array"));
    return false;
  }
  // Each row in table order.
  auto eachRow = [&](auto&& step) {
    rows->ForEachElement([&](const ConfigValue& row) {
      step(row);
      return true;
    });
  };
  const std::string storage(spec.storageName);
  // The row key follows the storage name directly, as in "items12 ERROR!!!"; for a table without a
  // storage name the key stands alone.
  auto badTypedRow = [&](const std::string& key, const std::string& message) {
    pf::Log::Error(storage + key + " ERROR!!! Parse config error:" + message);
  };
  auto badSourcedRow = [&](const std::string& message) {
    pf::Log::Error("ERROR!!! Parse config:[" + source + "] error:" + message);
  };
  const std::string notAnObject = "row is not an object";

  switch (spec.variant) {
    case RowVariant::Typed: {
      // Filled apart and stored whole at the end, so a text without a "rows" array leaves the
      // former table in place.
      auto table = std::make_unique<ConfigTable>();
      eachRow([&](const ConfigValue& row) {
        if (!row.is_object()) {
          badTypedRow("", notAnObject);
          return;
        }
        const std::string keyText = KeyText(row);
        std::string error;
        int32_t key = 0;
        if (!ParseInt32(keyText, key, error)) {
          badTypedRow(keyText, error);
          return;
        }
        // The parsed number decides, so "7" and "07" are duplicates.
        if (table->ContainsKey(key)) return;  // the first row of a key wins
        std::unique_ptr<ConfigBase> record;
        if (!spec.map(ValueOf(row), record, error)) {
          badTypedRow(keyText, error);
          return;
        }
        // Only a mapped row takes the key, so after a bad first row a later good one with the same
        // key is still accepted.
        table->Add(key, std::move(record));
      });
      const std::string name(spec.storageName.empty() ? spec.typeName : spec.storageName);
      // On a reload this destroys the former table, and with it the rows GetConfig has handed out.
      m_ConfigMap.insert_or_assign(name, Table{std::type_index(*spec.rowType), std::move(table)});
      // Reached even if no row was stored; the empty table then still makes m_ConfigMap non-empty
      // for IsInit.
      return true;
    }
    case RowVariant::Buff:
      eachRow([&](const ConfigValue& row) {
        if (!row.is_object()) {
          badTypedRow("", notAnObject);
          return;
        }
        std::string key = KeyText(row);
        // Keys stay text because they can be composed, like the "12:305" that GetBuffConfig looks
        // up.
        if (_buffConfigs.contains(key)) return;
        BuffConfig buff;
        std::string error;
        if (!MapConfigRow(ValueOf(row), buff, error)) {
          badTypedRow(key, error);
          return;
        }
        _buffConfigs.emplace(std::move(key), std::move(buff));
      });
      return true;
    case RowVariant::Hero:
      eachRow([&](const ConfigValue& row) {
        if (!row.is_object()) {
          badSourcedRow(notAnObject);
          return;
        }
        HeroConfig hero;
        std::string error;
        if (!MapConfigRow(ValueOf(row), hero, error)) {
          badSourcedRow(error);
          return;
        }
        // The id inside the record is the key; the row's own "key" is not read. An id already
        // present keeps its first record.
        m_HeroConfigMap.try_emplace(hero.id, std::move(hero));
      });
      return true;
    case RowVariant::Step:
      eachRow([&](const ConfigValue& row) {
        if (!row.is_object()) {
          badSourcedRow(notAnObject);
          return;
        }
        const std::string key = KeyText(row);
        if (m_StepConfigMap.ContainsKey(key)) return;
        StepLess step;
        std::string error;
        // Built from the key and the value tree instead of through MapConfigRow, and added only on
        // success.
        if (!StepLess::Build(key, ValueOf(row).Tree(), step, error)) {
          badSourcedRow(error);
          return;
        }
        m_StepConfigMap.Add(key, std::move(step));
      });
      return true;
    case RowVariant::Parameter:
      eachRow([&](const ConfigValue& row) {
        if (!row.is_object()) {
          badSourcedRow(notAnObject);
          return;
        }
        const std::string key = KeyText(row);
        Parameter parameter;
        // The tree is kept unconverted. A row without "value" is stored too, with a default
        // parameter.
        if (const std::optional<ConfigValue> value = row.Find("value")) parameter.parameter = value->Tree();
        m_ParameterConfigMap.insert_or_assign(key, std::move(parameter));  // the last row wins
      });
      return true;
  }
  return false;
}

// A table of another row type looks like a missing one: asking for "items" as StateConfig gives
// null, not a wrongly cast row.
const GameConfigComponent::ConfigTable* GameConfigComponent::FindTable(std::string_view name,
                                                                         std::type_index type) const {
  auto it = m_ConfigMap.find(name);
  if (it == m_ConfigMap.end() || it->second.rowType != type) return nullptr;
  return it->second.rows.get();
}

HeroConfig GameConfigComponent::GetHeroConfig(int32_t id) const {
  auto it = m_HeroConfigMap.find(id);
  return it == m_HeroConfigMap.end() ? HeroConfig{} : it->second;
}

// The pointer stays valid when other keys are added; a new round assigns over the same entry, so
// its contents can change.
const Parameter* GameConfigComponent::GetParameterConfig(std::string_view _key) const {
  auto it = m_ParameterConfigMap.find(_key);
  return it == m_ParameterConfigMap.end() ? nullptr : &it->second;
}

// For buff "12" and spell "305" it tries "12:305", then "12", so an entry for the pair overrides
// the general one. A miss resets realKey, so no earlier key remains in it.
const BuffConfig* GameConfigComponent::GetBuffConfig(std::string_view spellId, std::string_view buffId,
                                                     std::optional<std::string>& realKey) const {
  std::string key = std::string(buffId) + ":" + std::string(spellId);
  auto it = _buffConfigs.find(key);
  if (it == _buffConfigs.end()) {
    key.assign(buffId);
    it = _buffConfigs.find(key);
  }
  if (it == _buffConfigs.end()) {
    realKey.reset();
    return nullptr;
  }
  realKey = key;
  return &it->second;
}

// Only queues the request; the names are checked when Update takes it. An empty callback is
// allowed, and the text is then dropped.
void GameConfigComponent::WebRequestForLUA(std::string table, std::string view,
                                           std::function<void(const std::string&)> callback) {
  m_LuaConfigList.push_back(LuaConfigLoadUnit{std::move(table), std::move(view), std::move(callback)});
}

// Takes one request per call. A refused one uses up that turn, is logged and does not run its
// callback.
void GameConfigComponent::Update() {
  if (m_LuaConfigList.empty()) return;
  LuaConfigLoadUnit unit = std::move(m_LuaConfigList.front());
  m_LuaConfigList.pop_front();
  if (!IsPlainIdentifier(unit.table) || !IsPlainIdentifier(unit.view)) {
    pf::Log::Error(pf::Cat("Load cfg error:refused table or view name \"", unit.table, "\"/\"", unit.view, "\""));
    return;
  }
  Job job;
  job.table = std::move(unit.table);
  job.view = std::move(unit.view);
  job.generation = m_iGeneration;
  job.luaAction = std::move(unit.LoadAction);
  StartLoad(std::move(job));
}

}  // namespace hm
