/*
 * Boots and tears down the Lua state and routes native calls into it. The state, the script map,
 * the exporter list and the asset system override are function-local statics shared by the whole
 * process, while the cached Lua tables belong to one LuaHost. InitAsync fills the script map and
 * hands over to Start, which builds the state if there is none, runs the entry module and then
 * starts the updater and the procedure manager. Modules the scripts require come back through
 * LoadModule. UnInit drops the table handles before the state they point into goes away.
 */
#include "ui/lua/LuaHost.h"

#include <algorithm>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaJson.h"
#include "platform/lua/LuaStack.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/lua/LuaUpdater.h"

namespace hm {

namespace {

// Null until the first Start and again after UnInit(true), so callers test it before use. Being
// built on first call, it does not depend on the initialisation order of other files.
std::unique_ptr<pf::LuaState>& State() {
  static std::unique_ptr<pf::LuaState> state;
  return state;
}

std::map<std::string, std::string>& ScriptMap() {
  static std::map<std::string, std::string> script;
  return script;
}

std::vector<LuaHost::Exporter>& Exporters() {
  static std::vector<LuaHost::Exporter> list;
  return list;
}

pf::Addressables*& AssetSystem() {
  static pf::Addressables* assets = nullptr;
  return assets;
}

// Chosen anew on each call, so SetAssetSystem(nullptr) goes back to the shared system.
pf::Addressables& Assets() { return AssetSystem() ? *AssetSystem() : pf::Addressables::Shared(); }

// The search resumes behind the inserted text, so a replacement is not scanned again. from must
// not be empty, because find would then match at every position.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

const std::map<std::string, std::string>& LuaHost::Scripts() { return ScriptMap(); }
void LuaHost::SetAssetSystem(pf::Addressables* assets) { AssetSystem() = assets; }
pf::LuaState* LuaHost::GetLuaState() { return State().get(); }

// A null or already listed exporter is ignored. A new one is kept for later states and also
// applied at once to a running state, so it may register before or after the boot.
void LuaHost::AddExporter(Exporter exporter) {
  auto& list = Exporters();
  if (!exporter || std::find(list.begin(), list.end(), exporter) != list.end()) return;
  list.push_back(exporter);
  if (State()) exporter(*State());
}

// The ".lua" step must come before the dots are replaced, or it would find nothing. It removes the
// text wherever it occurs: "ui.Main.lua" gives "ui_Main", and "a.lua.b" gives "a_b".
std::string LuaHost::ScriptKey(std::string_view moduleName) {
  std::string key(moduleName);
  ReplaceAll(key, ".lua", "");
  std::replace(key.begin(), key.end(), '.', '_');
  std::replace(key.begin(), key.end(), '/', '_');
  return key;
}

// Dots become folders only when the name lacks the ".lua" ending, so "a.b.lua" stays one file
// name. The segment test runs on the converted name: "a..b" becomes "a//b.lua" and is refused for
// its empty segment, as is "/x" for its empty first one.
std::optional<std::string> LuaHost::LooseFileName(std::string_view moduleName) {
  if (moduleName.empty()) return std::nullopt;
  std::string name(moduleName);
  if (!EndsWith(name, ".lua")) {
    std::replace(name.begin(), name.end(), '.', '/');
    name += ".lua";
  }
  // Every segment must be a plain name: no "", ".", "..", backslash or NUL.
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return std::nullopt;
  size_t start = 0;
  while (true) {
    size_t slash = name.find('/', start);
    std::string_view seg = std::string_view(name).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg.empty() || seg == "." || seg == ".." || seg.find("..") != std::string_view::npos) return std::nullopt;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return name;
}

void LuaHost::Report(std::string_view what, const pf::LuaResult& r) {
  if (r.failed()) pf::Log::Error(pf::Cat("[LuaHost.", what, "] ", r.error, "\n", r.stackTrace));
}

// Both callbacks capture nothing and look the state up when they run, so they may be installed
// before Start has created it and simply do nothing until then.
void LuaHost::Awake() {
  if (pf::World* w = GetWorld())
    m_kTickHook = w->OnPhase(pf::FramePhase::LuaUpdate, [] {
      if (State()) State()->Tick();
    });
  // The tables ask Lua for their language through the shared state.
  GameConfigComponent::SetLuaChunkRunner([](const std::string& code, const std::string& chunkName) {
    std::optional<pf::LuaValue> first = DoStringFirst(code, chunkName);
    return first ? std::optional<std::string>(first->ToString()) : std::nullopt;
  });
}

// Static, so the chunk runner set in Awake works without an instance. A caller can tell a failed
// chunk from one without a value only by the log.
std::optional<pf::LuaValue> LuaHost::DoStringFirst(std::string_view code, std::string_view chunkName) {
  if (code.empty() || !State()) return std::nullopt;
  pf::LuaResult r = State()->DoString(code, chunkName);
  if (r.failed()) {
    pf::Log::Error(pf::Cat("[LuaHost.DoString] ", chunkName, ": ", r.error, "\n", r.stackTrace));
    return std::nullopt;
  }
  if (r.values.empty()) return std::nullopt;
  return r.values.front();
}

// Blocks until the scripts are loaded, despite the name. After ReLogin the flag is still set, so
// the next call skips the load and takes the restart path.
bool LuaHost::InitAsync() {
  if (m_bAsyncLoaded) return Start(true);
  pf::AsyncOperationHandle handle = Assets().LoadAssetsAsync(
      {std::string(kScriptLabel)}, [this](pf::Object* asset) { OnItemLoaded(asset); }, pf::MergeMode::Union,
      pf::AssetType::Of<pf::TextAsset>());
  bool loaded = false;
  // loaded is captured by reference, so the handler must fire before this function returns; the
  // wait below comes first for that reason.
  handle.OnCompleted([&loaded](const pf::AsyncOperationHandle& h) { loaded = h.Succeeded(); });
  handle.WaitForCompletion();
  // The error text is read while the handle is still held. Releasing the assets does not touch the
  // script map, which holds its own strings.
  std::string error = handle.Error();
  Assets().Release(handle);
  if (!loaded) {
    pf::Log::Error(pf::Cat("[LuaHost.InitAsync] Loading the scripts failed: ", error));
    return false;
  }
  m_bAsyncLoaded = true;
  return Start(false);
}

// Assets that are not text are skipped, and the first script under a key wins. Only ".lua" is
// stripped here, so asset names must already use "_": "ui_Main.lua" is stored as "ui_Main", which
// ScriptKey also yields for "ui.Main".
void LuaHost::OnItemLoaded(pf::Object* asset) {
  auto* text = dynamic_cast<pf::TextAsset*>(asset);
  if (!text) return;
  std::string key = text->name();
  ReplaceAll(key, ".lua", "");
  ScriptMap().try_emplace(key, text->text());
}

// name is both input and output: it is rewritten to the map key or file name that was tried.
// Without a BaseComponent the loose files are used.
std::optional<std::string> LuaHost::LoadModule(std::string& name) {
  auto* base = pf::ServiceRegistry::Get<pf::BaseComponent>();
  if (base && base->LuaLoadType() == pf::LuaFileLoadType::LoadFromAddressable) {
    std::string key = ScriptKey(name);
    auto it = ScriptMap().find(key);
    if (it == ScriptMap().end()) {
      // Library scripts carry a prefix, so "json" is looked up as "json" and then as "lib_json".
      key = "lib_" + key;
      it = ScriptMap().find(key);
    }
    name = key;
    if (it == ScriptMap().end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> file = LooseFileName(name);
  if (!file) {
    pf::Log::Error(pf::Cat("[LuaHost] Refused module name: ", name));
    return std::nullopt;
  }
  name = *file;
  const pf::ContentStore& store = Assets().content();
  // The source folder comes before the library folder, so a file there hides a library file of the
  // same name. A file that exists but can not be read ends the search instead of falling through
  // to the other copy.
  for (std::string_view folder : {LUA_SRC_PATH, LUA_LIB_PATH}) {
    std::string key = pf::Cat(kDataFolder, "/", folder, *file);
    if (!store.Exists(key)) continue;
    if (auto text = store.ReadText(key)) return text;
    pf::Log::Error(pf::Cat("[LuaHost] Can not read ", key));
    return std::nullopt;
  }
  return std::nullopt;
}

bool LuaHost::Start(bool restart) {
  // The loader, modules and exports must be in place before the entry chunk runs, since that chunk
  // is itself a require. After ReLogin the state survives and this setup is skipped.
  if (!State()) {
    State() = std::make_unique<pf::LuaState>();
    pf::LuaState& s = *State();
    s.SetModuleLoader(&LuaHost::LoadModule);
    s.AddModule("rapidjson", pf::LuaJson::Open);
    pf::LuaCoreExport::Register(s);
    LuaCustomExport::Register(s);
    for (Exporter e : Exporters()) e(s);
  }
  // Lua's require caches modules, so in a kept state this returns the same table without running
  // the file again, unless a script cleared the cache. The separate Restart function covers that
  // case.
  pf::LuaResult r = DoString(LUA_ENTRY, "chunk");
  if (r.failed()) {
    Report("Start", r);
    return false;
  }
  if (!r.values.empty()) m_kGameEntry = r.First().AsTable();
  if (m_kGameEntry) {
    pf::LuaFunction fn = m_kGameEntry.Field(restart ? "Restart" : "Start").AsFunction();
    if (fn) {
      pf::LuaResult started = fn.Call({});
      if (started.failed()) {
        Report(restart ? "Restart" : "Start", started);
        return false;
      }
    }
  }
  InitLuaUpdater();
  // Read only after the entry function has run, so that the scripts can define the global first.
  // Failures from here on are logged but do not fail the boot.
  ILuaProcedure global(State()->GetGlobal("ProcedureManager").AsTable());
  if (global) {
    pf::LuaResult got;
    luaProcedureManager = global.GetInstance(&got);
    Report("ProcedureManager", got);
    if (luaProcedureManager) Report("ProcedureManager.OnInit", luaProcedureManager.OnInit());
  }
  return true;
}

// The component is added once and reused; later boots only restart it on the current state.
void LuaHost::InitLuaUpdater() {
  if (!State()) return;
  if (!m_LuaUpdater && node()) m_LuaUpdater = pf::Ref<LuaUpdater>(node()->AddComponent<LuaUpdater>());
  if (m_LuaUpdater) m_LuaUpdater->Restart(*State());
}

pf::LuaResult LuaHost::DoString(std::string_view code, std::string_view chunkName) {
  if (code.empty() || !State()) return {};
  return State()->DoString(code, chunkName);
}

pf::LuaResult LuaHost::CallLuaFunction(const pf::LuaTable& self, std::string_view luaFunctionName,
                                       const pf::LuaArray& args) {
  if (!self || luaFunctionName.empty() || !State()) return {};
  pf::LuaFunction fn = self.Field(luaFunctionName).AsFunction();
  if (!fn) {
    pf::Log::Error(pf::Cat("Can not found lua function:", luaFunctionName));
    return {};
  }
  // self goes first, as in Lua's self:name(args).
  return fn.Invoke(self, args);
}

pf::LuaTable LuaHost::CreateTable() { return State() ? State()->CreateTable() : pf::LuaTable(); }

// Only a table fills the cache, so a manager that is not available yet is asked for again on the
// next call.
pf::LuaTable LuaHost::FetchManager(pf::LuaTable& cache, std::string_view code) {
  if (!cache) {
    constexpr std::string_view kChunk = "chunkName";
    pf::LuaResult r = DoString(code, kChunk);
    if (r.failed()) pf::Log::Error(pf::Cat("[LuaHost.FetchManager] ", kChunk, ": ", r.error, "\n", r.stackTrace));
    if (!r.values.empty()) cache = r.First().AsTable();
  }
  return cache;
}

pf::LuaTable LuaHost::LuaUIManager() { return FetchManager(m_kLuaUIManager, "return UIManager:GetInstance()"); }

pf::LuaTable LuaHost::LuaNetWorkManager() {
  return FetchManager(m_kLuaNetworkManager, "return NetworkManager:GetInstance()");
}

// Fills m_LocalizationManager as a side effect; the text functions call this first and then use
// the member directly.
bool LuaHost::LocalizationManager() {
  return static_cast<bool>(FetchManager(m_LocalizationManager, "return LocalizationManager:GetInstance()"));
}

std::string LuaHost::GetCurLanguageTxt(const std::string& key, const std::optional<std::string>& p1,
                                       const std::optional<std::string>& p2, const std::optional<std::string>& p3) {
  if (!LocalizationManager()) return "";
  pf::LuaFunction fn = m_LocalizationManager.Field("GetCurLanguageTxt").AsFunction();
  if (!fn) return "";
  // A call that fails is logged, and without a returned value the text is empty.
  pf::LuaResult r = fn.Invoke(m_LocalizationManager, key, p1, p2, p3);
  Report("GetCurLanguageTxt", r);
  return r.values.empty() ? "" : r.First().ToString();
}

std::string LuaHost::GetCurLanguageTxt(const std::string& key, const pf::LuaArray& args) {
  if (!LocalizationManager()) return "";
  pf::LuaFunction fn = m_LocalizationManager.Field("GetCurLanguageTxt").AsFunction();
  if (!fn) return "";
  pf::LuaResult r = fn.Invoke(m_LocalizationManager, key, args);
  Report("GetCurLanguageTxt", r);
  return r.values.empty() ? "" : r.First().ToString();
}

std::string LuaHost::GetCurLanguageKey() {
  if (!LocalizationManager()) return "";
  // The Lua function is named GetCurLanguageType, while errors are logged under GetCurLanguageKey.
  pf::LuaFunction fn = m_LocalizationManager.Field("GetCurLanguageType").AsFunction();
  if (!fn) return "";
  pf::LuaResult r = fn.Invoke(m_LocalizationManager);
  Report("GetCurLanguageKey", r);
  return r.values.empty() ? "" : r.First().ToString();
}

// Dropped silently while there is no procedure manager, as before the boot or after ReLogin.
void LuaHost::ChangeState(const std::string& procedure, int sceneId, const std::string& whoEnter, int tileId) {
  if (luaProcedureManager) Report("ChangeState", luaProcedureManager.ChangeState(procedure, sceneId, whoEnter, tileId));
}

void LuaHost::ReLogin() { UnInit(false); }

void LuaHost::OnDestroy() {
  // Comes first because the scripts' Destroy function still needs the state.
  UnInit(true);
  m_kTickHook.Reset();
  GameConfigComponent::SetLuaChunkRunner({});
}

// The scripts' own function runs while everything is still alive. The handles are cleared next,
// because a table held from native code would survive the collection below.
void LuaHost::UnInit(bool destroy) {
  if (m_kGameEntry) {
    pf::LuaFunction fn = m_kGameEntry.Field(destroy ? "Destroy" : "Relogin").AsFunction();
    if (fn) Report(destroy ? "Destroy" : "Relogin", fn.Call({}));
  }
  m_kLuaUIManager = {};
  m_kLuaNetworkManager = {};
  m_LocalizationManager = {};
  m_kGameEntry = {};
  if (m_LuaUpdater) m_LuaUpdater->OnDispose();
  luaProcedureManager = {};
  if (State()) {
    State()->FullGC();
    if (destroy) {
      State().reset();
      // The next InitAsync then loads again and calls Start, not Restart, in the fresh state.
      m_bAsyncLoaded = false;
    }
  }
}

}  // namespace hm
