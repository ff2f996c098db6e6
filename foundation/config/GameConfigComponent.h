#pragma once
// The game's data tables. LoadConfigs starts the 25 table loads, each from the online view
// query or from a local text asset (chosen by the base setting OnlineDB); rows are converted
// once and read through typed getters. Lua scripts fetch raw view texts through
// WebRequestForLUA. Main thread only.
//
// Readiness: IsInit is true once at least one typed table is stored and nothing is pending.
// A failed table load is recorded (LoadFailed, FailedViews) and stays absent; it does not hold
// IsInit. Only a round that ends with no typed table stored (RoundFailed) leaves IsInit false
// until a new LoadConfigs round. Results that arrive after UnInit are dropped.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "foundation/config/BuffConfig.h"
#include "foundation/config/ConfigBase.h"
#include "foundation/config/ConfigJson.h"
#include "foundation/config/ConfigTypeName.h"
#include "foundation/config/HeroConfig.h"
#include "foundation/config/MapDataConfigAsset.h"
#include "foundation/config/Parameter.h"
#include "foundation/config/StepLess.h"
#include "foundation/utility/SerializableDictionary.h"
#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/RoutineHost.h"

namespace hm {

class ConfigDocument;

struct LuaConfigLoadUnit {
  std::string table;
  std::string view;
  std::function<void(const std::string&)> LoadAction;
};

class GameConfigComponent : public pf::FrameworkComponent {
 public:
  // Rows of one typed table by row key, in table order.
  using ConfigTable = SerializableDictionary<int32_t, std::unique_ptr<ConfigBase>>;
  // Runs a chunk in the shared Lua state and answers the text of its first returned value;
  // nullopt while no Lua state exists or when the chunk returned nothing. Set by the Lua host.
  using LuaChunkRunner =
      std::function<std::optional<std::string>(const std::string& code, const std::string& chunkName)>;
  // Answers a text asset on a later frame: its text, or nullopt and the reason.
  using TextLoaded = std::function<void(std::optional<std::string> text, std::string reason)>;
  using TextAssetLoader = std::function<void(const std::string& assetName, TextLoaded done)>;

  static constexpr int kTableCount = 25;
  static const std::string LocalConfigURL;  // {0} language code, {1} view
  static constexpr std::string_view MapDataAssetName = "Assets/GameMain/Configs/MapDataAsset.asset";
  const std::string CurrentLanguageType = "CurrentLanguageType";

  GameConfigComponent();
  ~GameConfigComponent() override;

  static void SetLuaChunkRunner(LuaChunkRunner runner);
  // Local text assets load through the resource service (GameEntry::Resource) by default;
  // another loader serves tests. An empty loader restores the default.
  void SetTextAssetLoader(TextAssetLoader loader);
  void SetRequestTimeout(std::chrono::milliseconds timeout) { m_kRequestTimeout = timeout; }
  std::chrono::milliseconds RequestTimeout() const { return m_kRequestTimeout; }

  void LoadConfigs();
  bool IsInit() const;
  void UnInit();
  // Table loads of the latest round that failed (their views, in the order they failed).
  bool LoadFailed() const { return !m_FailedViews.empty(); }
  // Every table load of the latest round has ended and no typed table is stored: IsInit cannot
  // turn true without a new round.
  bool RoundFailed() const;
  const std::vector<std::string>& FailedViews() const { return m_FailedViews; }
  // Views with a load or Lua request in flight.
  bool IsPending(std::string_view view) const { return m_IsInit.find(view) != m_IsInit.end(); }
  // The language code of this run's loads (Lua, then the preference, then "en_US").
  std::string CurrentLanguage();

  // Row `id` of table `_name` (empty: T's type name); null when the table is not loaded, has
  // no such key or holds rows of another type.
  template <class T>
  const T* GetConfig(int32_t id, std::string_view _name = {}) const {
    const ConfigTable* table = GetConfigs<T>(_name);
    if (table == nullptr) return nullptr;
    const std::unique_ptr<ConfigBase>* row = table->TryGetValue(id);
    return row != nullptr ? static_cast<const T*>(row->get()) : nullptr;
  }
  template <class T>
  const ConfigTable* GetConfigs(std::string_view _name = {}) const {
    return FindTable(_name.empty() ? ConfigTypeName<T>::value : _name, typeid(T));
  }
  // A copy; an all-zero record (id 0) when there is none.
  HeroConfig GetHeroConfig(int32_t id) const;
  const SerializableDictionary<std::string, StepLess>& GetAllStep() const { return m_StepConfigMap; }
  const Parameter* GetParameterConfig(std::string_view _key) const;
  // Looks up buffId + ":" + spellId, then buffId; realKey gets the key that matched or none.
  const BuffConfig* GetBuffConfig(std::string_view spellId, std::string_view buffId,
                                  std::optional<std::string>& realKey) const;

  static void WebRequestForLUA(std::string table, std::string view,
                               std::function<void(const std::string&)> callback);

  // Starts the oldest queued Lua request.
  void Update() override;

  std::shared_ptr<const hm::MapDataConfigAsset> MapDataConfigAsset;

  // Plain identifier: letters, digits and '_' (names placed into asset paths and URLs).
  static bool IsPlainIdentifier(std::string_view s);

 private:
  struct TableSpec;
  struct Job;
  struct Table {
    std::type_index rowType;
    std::unique_ptr<ConfigTable> rows;
  };

  static const TableSpec* Tables();
  const ConfigTable* FindTable(std::string_view name, std::type_index type) const;
  void StartLoad(Job job);
  pf::Routine FetchOnline(Job job, std::string url);
  void OnText(const Job& job, bool ok, const std::string& text, const std::string& error,
              const std::string& source);
  bool ApplyTable(const TableSpec& spec, const std::string& text, const std::string& source);
  void EndTableLoad(const Job& job, bool ok);
  void Enter(const std::string& view);
  void Leave(const std::string& view);
  bool OnlineDB() const;

  std::map<std::string, int, std::less<>> m_IsInit;  // pending views, with loads in flight
  std::string m_CurrentLanguage;
  std::map<int32_t, HeroConfig> m_HeroConfigMap;
  std::map<std::string, Table, std::less<>> m_ConfigMap;
  static std::deque<LuaConfigLoadUnit> m_LuaConfigList;
  std::map<std::string, BuffConfig, std::less<>> _buffConfigs;
  SerializableDictionary<std::string, StepLess> m_StepConfigMap;
  std::map<std::string, Parameter, std::less<>> m_ParameterConfigMap;

  uint64_t m_iGeneration = 1;  // advanced by UnInit
  uint64_t m_iRound = 0;       // advanced by LoadConfigs
  int m_iTablesLoaded = 0;     // of the latest round
  std::vector<std::string> m_FailedViews;
  std::chrono::milliseconds m_kRequestTimeout{30000};
  TextAssetLoader m_kTextLoader;
  std::unique_ptr<ConfigDocument> m_kDocument;  // parses table texts; reused table after table
  pf::RoutineHost m_kRoutines;
  std::shared_ptr<bool> m_kAlive = std::make_shared<bool>(true);
};

}  // namespace hm
