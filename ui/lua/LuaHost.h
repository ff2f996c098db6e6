#pragma once
// The one place where native code meets the Lua scripts: owns the single Lua state of the
// process, loads the scripts of the "SCR" label, boots the entry module "GameEntry", ticks
// the binding layer, runs snippets and manager functions, forwards phase changes to the Lua
// procedure manager and asks the Lua localisation manager for texts. Main thread only.
//
// Calls into Lua return a pf::LuaResult: NotRun when nothing ran (no state, no code, no
// function), else the results or the Lua error text. Nothing here throws.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/PhaseHook.h"
#include "platform/core/Ref.h"
#include "platform/framework/FrameworkComponent.h"
#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "ui/lua/ILuaProcedure.h"

namespace pf {
class Addressables;
class Object;
}  // namespace pf

namespace hm {

class LuaUpdater;

class LuaHost : public pf::FrameworkComponent {
 public:
  static constexpr std::string_view LUA_SRC_PATH = "GameMain/LuaFile/";
  static constexpr std::string_view LUA_LIB_PATH = "GameMain/LuaFile/lib/";
  static constexpr std::string_view LUA_ENTRY = "return require 'GameEntry'";
  static constexpr std::string_view kScriptLabel = "SCR";
  // Loose script files live under this content folder (the application's data folder).
  static constexpr std::string_view kDataFolder = "Assets";

  LuaHost() { RegisterAs(this); }

  // Boots Lua: loads the scripts once, then starts (or, when already loaded, restarts) the
  // entry module. Returns false, with a log line, when the load or the boot failed.
  bool InitAsync();

  pf::LuaResult DoString(std::string_view code, std::string_view chunkName);
  // The first value a chunk returns in the shared state; none when there is no state, the
  // chunk returns nothing or it fails (the failure is logged with the chunk name).
  static std::optional<pf::LuaValue> DoStringFirst(std::string_view code, std::string_view chunkName);
  // Calls self[name](self, args) with args as one sequence table. NotRun when self is not a
  // table, the name is empty or (with "Can not found lua function:") there is no function.
  pf::LuaResult CallLuaFunction(const pf::LuaTable& self, std::string_view luaFunctionName,
                                const pf::LuaArray& args);
  pf::LuaTable CreateTable();
  static pf::LuaState* GetLuaState();

  // "return UIManager:GetInstance()" / "return NetworkManager:GetInstance()", cached.
  pf::LuaTable LuaUIManager();
  pf::LuaTable LuaNetWorkManager();

  // "" when the localisation manager or its function cannot be had.
  std::string GetCurLanguageTxt(const std::string& key, const std::optional<std::string>& p1 = std::nullopt,
                                const std::optional<std::string>& p2 = std::nullopt,
                                const std::optional<std::string>& p3 = std::nullopt);
  std::string GetCurLanguageTxt(const std::string& key, const pf::LuaArray& args);
  std::string GetCurLanguageKey();

  template <typename P>
  void ChangeState(const std::string& procedure, P* commonProcedure) {
    if (luaProcedureManager) Report("ChangeState", luaProcedureManager.ChangeState(procedure, commonProcedure));
  }
  void ChangeState(const std::string& procedure, int sceneId, const std::string& whoEnter, int tileId);

  // Tears Lua down for a new login; the state stays.
  void ReLogin();

  void Awake() override;
  void OnDestroy() override;

  // Exports applied to every new Lua state, after the core ones (idempotent by key).
  using Exporter = void (*)(pf::LuaState&);
  static void AddExporter(Exporter exporter);

  // Module key -> script bytes; filled once, never cleared.
  static const std::map<std::string, std::string>& Scripts();
  // The asset system the scripts load from (default: pf::Addressables::Shared()).
  static void SetAssetSystem(pf::Addressables* assets);

  // Script-map key of a module name: ".lua" removed, "." and "/" become "_".
  static std::string ScriptKey(std::string_view moduleName);
  // Loose-file name of a module: "a.b" -> "a/b.lua"; a name ending in ".lua" stays. Nothing
  // when the name would leave the script folder.
  static std::optional<std::string> LooseFileName(std::string_view moduleName);

  bool asyncLoaded() const { return m_bAsyncLoaded; }
  const pf::LuaTable& GameEntryTable() const { return m_kGameEntry; }
  const ILuaProcedure& LuaProcedureManager() const { return luaProcedureManager; }

 private:
  void OnItemLoaded(pf::Object* asset);
  static std::optional<std::string> LoadModule(std::string& name);
  bool Start(bool restart);
  void InitLuaUpdater();
  void UnInit(bool destroy);
  pf::LuaTable FetchManager(pf::LuaTable& cache, std::string_view code);
  bool LocalizationManager();
  static void Report(std::string_view what, const pf::LuaResult& r);

  pf::Ref<LuaUpdater> m_LuaUpdater;
  pf::LuaTable m_kGameEntry;
  pf::LuaTable m_kLuaNetworkManager;
  pf::LuaTable m_kLuaUIManager;
  pf::LuaTable m_LocalizationManager;
  ILuaProcedure luaProcedureManager;
  bool m_bAsyncLoaded = false;
  pf::PhaseHook m_kTickHook;
};

}  // namespace hm
