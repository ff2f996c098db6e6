/*
 * Runs one session of the game without a display. Run opens the log redaction and the stores under
 * the data folder, builds the start scene inside a World, lets WireServices fill the hook tables
 * of the lower layers, and then steps frames until a stop test ends the loop. The hooks mostly
 * look up their component through GameEntry or a singleton at call time, so they can be registered
 * before those components are ready and fall back to null, zero, empty or no action. The two event
 * bus pointers are the exception: they are read during wiring, which is why the scene has to be
 * built first. UnwireServices empties the tables again once the world is gone.
 */
#include "app/ClientApp.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/ClientDemoAids.h"
#include "app/StartScene.h"
#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/QualityComponent.h"
#include "foundation/text/LocalizationText.h"
#include "foundation/text/LogRedactor.h"
#include "foundation/time/TimeComponent.h"
#include "link/account/AccountManager.h"
#include "link/account/AccountServices.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/network/PacketHandler.h"
#include "link/player/LogicHelper.h"
#include "link/player/PlayerHooksInstaller.h"
#include "link/player/PlayerServices.h"
#include "link/procedure/ProcedureBase.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "foundation/subscenes/SubScenesComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/screens/LoadingUIForm.h"
#include "link/screens/ScreenServices.h"
#include "link/screens/SoundExtension.h"
#include "foundation/entity/HeroConfigSource.h"
#include "platform/assets/Addressables.h"
#include "platform/framework/SoundComponent.h"
#include "ui/link/UIConfigManager.h"
#include "link/procedure/ProcedureServices.h"
#include "link/update/UpdateServices.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/SecureStore.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/OpenUIFormSuccessEventArgs.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/lua/LuaJson.h"
#include "services/sdk/SDKManager.h"
#include "ui/helper/UIHelper.h"
#include "ui/helper/UIHelperServices.h"
#include "ui/helper/UI_Controller.h"
#include "ui/lua/LuaHost.h"
#include "screens/map/TiledUIForm.h"
#include "ui/widgets/MouseEffect.h"
#include "ui/widgets/WidgetServices.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/ProcedureGameMap.h"
#include "worldmap/troops/TroopLogic.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"

namespace hm {
namespace {

// Null covers two cases for the callers: there is no procedure component yet, or the current
// procedure is absent or not a ProcedureBase, since the cast gives null for both.
ProcedureBase* CurrentProcedure() {
  pf::ProcedureComponent* procedure = GameEntry::Procedure();
  return procedure != nullptr ? dynamic_cast<ProcedureBase*>(procedure->CurrentProcedure()) : nullptr;
}

// An empty name stands for "no phase", so the procedure condition of the input script simply does
// not match and the time limit message can still be built.
std::string CurrentProcedureName() {
  ProcedureBase* current = CurrentProcedure();
  return current != nullptr ? current->Name() : std::string();
}

// The first value a chunk returns, as JSON; none before Lua is booted, when it returns nothing
// or fails (logged by the host), or when the value is not JSON.
std::optional<PlayerServices::Json> LuaFirstJson(const std::string& code, const std::string& chunkName) {
  // DoStringFirst is static and takes no host, so the host is tested here. GameEntry holds one
  // once the BootLua hook below has run.
  if (GameEntry::LuaComp() == nullptr) return std::nullopt;
  std::optional<pf::LuaValue> first = LuaHost::DoStringFirst(code, chunkName);
  if (!first) return std::nullopt;
  nlohmann::json value;
  std::string error;
  // The chunk name goes into the log line because the caller only sees an empty optional, the same
  // as for a chunk that returned nothing.
  if (!pf::LuaJson::ToJson(*first, value, error)) {
    pf::Log::Error(pf::Cat("[LuaHost.DoString] ", chunkName, ": the result is not JSON: ", error));
    return std::nullopt;
  }
  return PlayerServices::Json(std::move(value));
}

}  // namespace

// Each hook table is filled as a local and then moved into its service in one go, so a new hook
// must be assigned before the matching Set call. The captures are small or absent because the
// lambdas find their targets when called. Run calls this after StartScene::Build and before the
// first frame.
void ClientApp::WireServices(const ClientOptions& options) {
  // No publisher SDK on this machine: the login screen uses the own-account channel.
  SDKManager::SetUseHalcyra(false);
  ProcedureServices::Hooks procedure;
  procedure.StartSDK = [](pf::SDKEnvironmentType env, bool) { SDKManager::Instance().Init(env); };
  procedure.SubScenesInit = [] {
    if (SubScenesComponent* sub = GameEntry::SubScenesComp()) sub->Init();
  };
  procedure.SubScenesDispose = [] {
    if (SubScenesComponent* sub = GameEntry::SubScenesComp()) sub->Dispose();
  };
  procedure.SubScenesUnloadAllHeroScene = [] {
    if (SubScenesComponent* sub = GameEntry::SubScenesComp()) sub->UnloadAllHeroScene();
  };
  procedure.InitSoundSettings = [] {
    if (pf::SoundComponent* sound = GameEntry::Sound()) SoundExtension::InitSoundSettings(*sound);
  };
  procedure.DoString = [](const std::string& code) {
    if (LuaHost* lua = GameEntry::LuaComp()) lua->DoString(code, "chunkName");
  };
  // The arguments come type-erased, and two shapes are accepted: one ProcedureLuaCommon*, or scene
  // id, name and tile id as int, std::string, int. any_cast matches the exact stored type, so a
  // derived phase pointer or a string literal stored as const char* does not match and the state
  // change is dropped without a log line. Callers must convert before storing.
  procedure.LuaChangeState = [](const std::string& state, const std::vector<std::any>& args) {
    LuaHost* lua = GameEntry::LuaComp();
    if (lua == nullptr) return;
    if (args.size() == 1) {
      // The first test rejects an argument of another type, the second a stored pointer that is
      // null.
      if (ProcedureLuaCommon* const* phase = std::any_cast<ProcedureLuaCommon*>(&args[0]); phase && *phase)
        lua->ChangeState(state, *phase);
      return;
    }
    if (args.size() != 3) return;
    const int* sceneId = std::any_cast<int>(&args[0]);
    const std::string* who = std::any_cast<std::string>(&args[1]);
    const int* tileId = std::any_cast<int>(&args[2]);
    if (sceneId != nullptr && who != nullptr && tileId != nullptr) lua->ChangeState(state, *sceneId, *who, *tileId);
  };
  procedure.QualityInit = [] {
    if (QualityComponent* quality = GameEntry::QualityComp()) quality->Init();
  };
  procedure.AccountUpdate = [] { AccountManager::Instance()->OnUpdate(); };
  // Each entry into the launch phase refills the UI art cache.
  procedure.UIControllerInit = [] {
    if (UI_Controller* art = UI_Controller::Instance()) art->Init();
  };
  UI_Controller::InstallLuaExport();
  UIHelper::InstallLuaExport();
  procedure.PersistentDataPath = options.dataFolder.string();
  // The loading screen lives in the loading scene; found once it is loaded, then kept.
  static pf::Ref<LoadingUIForm> loading;
  // The reference is static and outlives a World, so a new wiring drops whatever an earlier one
  // found.
  loading.Reset();
  // Being static, the reference needs no capture, and the copies of this lambda in the hooks below
  // share it. While it is null each call searches again, so a hook called before the loading scene
  // is there does nothing and a later one still finds the form.
  auto findLoading = []() -> LoadingUIForm* {
    if (loading.Get() == nullptr) loading = pf::FindFirstObjectOfType<LoadingUIForm>(true);
    return loading.Get();
  };
  procedure.LoadingExists = [findLoading] { return findLoading() != nullptr; };
  procedure.LoadingShow = [findLoading] {
    if (LoadingUIForm* f = findLoading()) f->Show();
  };
  procedure.LoadingHide = [findLoading] {
    if (LoadingUIForm* f = findLoading()) f->Hide();
  };
  procedure.LoadingSetProgress = [findLoading](float p) {
    if (LoadingUIForm* f = findLoading()) f->SetProgress(p);
  };
  procedure.LoadingShowLanguage = [findLoading] {
    if (LoadingUIForm* f = findLoading()) f->OnShowLanguage();
  };
  // This adds to the same table, so it has to run before the table is moved away by Set below.
  ProcedureGameMap::FillHooks(procedure);
  // Each entry into the launch phase: the rig's UI camera (WidgetServices) plays the click
  // effect; the component is added once.
  procedure.EnsureMouseEffect = [] {
    // The camera comes from the WidgetServices hook that is set at the end of this function; this
    // works because the lambda runs later, on phase entry. With no rig loaded the camera is null
    // and the effect waits for the next entry.
    pf::Camera* ui = WidgetServices::UICamera();
    if (ui != nullptr && ui->node()->GetComponent<MouseEffect>() == nullptr) ui->node()->AddComponent<MouseEffect>();
  };
  ProcedureServices::Set(std::move(procedure));
  ProcedureGameMap::Hooks phaseMap;
  phaseMap.RefreshTiledUIForm = [](pf::UIFormLogic& form) {
    // The hook receives a general form, and a form of another type is passed over.
    if (auto* panel = dynamic_cast<TiledUIForm*>(&form)) panel->RefreshPanel();
  };
  // A "Player"-layer hit is a troop when the hit node or one above it carries its logic.
  phaseMap.TroopOfHit = [](pf::Node& hit) -> std::optional<ProcedureGameMap::TroopHit> {
    // The search starts at the hit node itself and climbs to the root. The node returned is the
    // one that carries the logic, not the one hit: a hit two levels below the troop node reports
    // the troop node. Reaching the root without a match gives no troop.
    for (pf::Node* n = &hit; n != nullptr; n = n->parent()) {
      if (auto* troop = n->GetComponent<TroopLogic>()) {
        return ProcedureGameMap::TroopHit{troop->Guid, static_cast<int>(troop->Status()), troop->IsMove, n};
      }
    }
    return std::nullopt;
  };
  phaseMap.SetSelectEffect = [](Tiled* cell, bool inTutorial) {
    // The local shared pointer keeps the map alive for the length of the call; without a map the
    // selection is ignored.
    if (std::shared_ptr<Ground> map = GameScene::Instance()->GetGround()) map->SetSelectEffect(cell, inTutorial);
  };
  ProcedureGameMap::Set(std::move(phaseMap));

  UpdateServices::Hooks update;
  update.LoadUIRegistry = [] {
    // The registry asset stays loaded for the run.
    static pf::AsyncOperationHandle registry;
    // A repeated call gives back the handle of the previous load before taking a new one, so loads
    // do not pile up.
    if (registry.IsValid()) pf::Addressables::Shared().Release(registry);
    UIConfigManager::RegisterAssetType();
    registry = pf::Addressables::Shared().LoadAssetAsync<UIConfigManager>(std::string(UIConfigManager::AssetPath));
    // Waiting here makes the load synchronous, because the next line reads the asset from the
    // handle. A failed load is logged and the run goes on without a registry.
    registry.WaitForCompletion();
    UIConfigManager::SetInstance(registry.Asset<UIConfigManager>());
    if (UIConfigManager::Instance() == nullptr) pf::Log::Error("[UpdateTips.GoStart] The UI screen registry did not load.");
  };
  update.SetCanvasRenderCamera = [](pf::Node* canvas) { ScreenServices::SetCanvasRenderCamera(canvas); };
  update.BootLua = [] {
    LuaHost* lua = pf::ServiceRegistry::Get<LuaHost>();
    // The host is published before InitAsync, so hooks that run during its start already find it
    // through GameEntry. A missing host is stored as null too, which keeps the Lua hooks on their
    // fallbacks.
    GameEntry::SetLuaComp(lua);
    if (lua == nullptr) {
      pf::Log::Error("[UpdateTips.GoStart] No Lua host.");
      return;
    }
    lua->InitAsync();
  };
  update.ShowDialog = [](const std::string& titleKey, const std::string& contentKey, std::function<void(bool)> cb) {
    // The order of the arguments changes here: the hook gets the title first, while UIHelper takes
    // the content key first and the title key fourth.
    UIHelper::ShowDialog(contentKey, std::nullopt, std::move(cb), titleKey, "reconnect_btn_retry", std::nullopt,
                         ProcessEnableType::DISABLE_CANCEL, true, false, "");
  };
  UpdateServices::Set(std::move(update));

  PacketHandler::Services packets;
  // Zero means that there is no time component, so callers can not tell it from a clock that reads
  // zero.
  packets.GetServerMilliseconds = [] {
    TimeComponent* time = GameEntry::TimeComp();
    return time != nullptr ? time->GetServerMilliseconds() : int64_t{0};
  };
  packets.SetServerMillisecondsTime = [](int64_t ms) {
    if (TimeComponent* time = GameEntry::TimeComp()) time->SetServerMillisecondsTime(ms);
  };
  packets.LoginFailed = [](const std::vector<PacketHandler::Json>& data) { AccountManager::Instance()->LoginFailed(data); };
  packets.LuaDispatchNetworkEvent = [](const std::string& tag, const std::string& itemJson) {
    LuaHost* lua = GameEntry::LuaComp();
    if (lua == nullptr) return;
    // The tag and the item's JSON text travel as two separate Lua arguments, the item still
    // unparsed. When the network manager table is not valid the event is dropped.
    pf::LuaTable manager = lua->LuaNetWorkManager();
    if (manager.valid()) lua->CallLuaFunction(manager, "DispatchNetworkEvent", pf::LuaArray{tag, itemJson});
  };
  packets.IsEditor = false;
  PacketHandler::SetServices(std::move(packets));

  AccountServices::Hooks account;
  // Read once, now, and not on each call like the lookups below. The scene must therefore have
  // registered its event component already, and the table must be emptied before another scene is
  // wired.
  account.Bus = pf::ServiceRegistry::Get<pf::EventComponent>();
  account.GetServerSeconds = [] {
    TimeComponent* time = GameEntry::TimeComp();
    return time != nullptr ? time->GetServerUnix() : int64_t{0};
  };
  account.GetDeviceId = [] { return pf::DeviceInfo::DeviceUniqueIdentifier(); };
  // Empty parameters are passed on as absent ones. The key itself is the answer both without a Lua
  // host and when the lookup gives an empty text, so a message still shows something that can be
  // traced.
  account.GetCurLanguageTxt = [](const std::string& key, const std::string& p1, const std::string& p2) {
    LuaHost* lua = GameEntry::LuaComp();
    if (lua == nullptr) return key;
    std::string text = lua->GetCurLanguageTxt(key, p1.empty() ? std::nullopt : std::optional<std::string>(p1),
                                              p2.empty() ? std::nullopt : std::optional<std::string>(p2));
    return text.empty() ? key : text;
  };
  account.ShowDialog = [](const std::string& content) {
    // The message arrives as finished text, so it goes into the second argument, which the update
    // dialog above leaves unset in favour of a key.
    UIHelper::ShowDialog("", content, nullptr, std::nullopt, "", std::nullopt, ProcessEnableType::ENABLE_BOTH, true,
                         false, "");
  };
  AccountServices::Set(std::move(account));

  PlayerHooksInstaller::Install();
  UIHelperServices::Hooks helper;
  helper.HasMaintainNotify = [] { return AccountManager::Instance()->GetMaintainNotify().has_value(); };
  helper.RequestMaintainNotify = [](std::function<void(bool)> callback) {
    AccountManager::Instance()->RequestMaintainNotify(std::move(callback));
  };
  // Uses the same cached form as the loading hooks above, so both agree on which form is meant. No
  // form counts as not loading.
  helper.IsLoading = [findLoading] {
    LoadingUIForm* form = findLoading();
    return form != nullptr && form->Visible();
  };
  UIHelperServices::Set(std::move(helper));
  UIHelper::InstallGameLanguageHooks();

  PlayerServices::Hooks player;
  player.Bus = pf::ServiceRegistry::Get<pf::EventComponent>();
  player.GetServerSeconds = [] {
    TimeComponent* time = GameEntry::TimeComp();
    return time != nullptr ? time->GetServerUnix() : int64_t{0};
  };
  player.GetJoinServerTime = [] {
    TimeComponent* time = GameEntry::TimeComp();
    return time != nullptr ? time->GetJoinServerTime() : int64_t{0};
  };
  // The three table hooks here hand on pointers to rows without copying them. Null is the answer
  // while there is no config component, so callers must test the result.
  player.GetNoviceBuff = [](int id) -> const NoviceBuffConfig* {
    GameConfigComponent* tables = GameEntry::GameCfg();
    return tables != nullptr ? tables->GetConfig<NoviceBuffConfig>(id, "novice_buffs") : nullptr;
  };
  player.GetParameter = [](std::string_view name) -> const Parameter* {
    GameConfigComponent* tables = GameEntry::GameCfg();
    return tables != nullptr ? tables->GetParameterConfig(name) : nullptr;
  };
  player.GetBuilding = [](int id) -> const BuildingsConfig* {
    GameConfigComponent* tables = GameEntry::GameCfg();
    return tables != nullptr ? tables->GetConfig<BuildingsConfig>(id, "buildings") : nullptr;
  };
  player.CreateTable = [] {
    LuaHost* lua = GameEntry::LuaComp();
    return lua != nullptr ? lua->CreateTable() : pf::LuaTable();
  };
  // Passed as a plain function, since LuaFirstJson does its own check for a missing host and needs
  // no state.
  player.DoString = &LuaFirstJson;
  player.UpdatePlayerInfo = [] { SDKManager::Instance().Halcyra().UpdatePlayerInfo(); };
  PlayerServices::Set(std::move(player));

  // Unlike the account text hook above, this one does not fall back to the key: without a Lua host
  // the answer is an empty string.
  LocalizationText::Set({[](const std::string& key) {
    LuaHost* lua = GameEntry::LuaComp();
    return lua != nullptr ? lua->GetCurLanguageTxt(key) : std::string();
  }});

  // The first function names the scene of the phase that is current; the second names the scene of
  // ProcedureGame whether or not that phase is current. Both answer with an empty string when the
  // phase can not be found, and their order in the list matters.
  SubScenesComponent::SetPhaseScenes({
      [] {
        ProcedureBase* current = CurrentProcedure();
        return current != nullptr ? current->SceneName() : std::string();
      },
      [] {
        pf::ProcedureComponent* procedure = GameEntry::Procedure();
        ProcedureGame* game = procedure != nullptr ? procedure->GetProcedure<ProcedureGame>() : nullptr;
        return game != nullptr ? game->SceneName() : std::string();
      },
  });

  MapServices::Hooks map;
  map.GetTiles = [](int id) -> const TilesConfig* {
    GameConfigComponent* tables = GameEntry::GameCfg();
    return tables != nullptr ? tables->GetConfig<TilesConfig>(id, "tiles") : nullptr;
  };
  map.Geti32Ground = [](int x, int y) { return GameScene::Instance()->Geti32Ground(x, y); };
  map.GetTiledByPos = [](int x, int y) -> Tiled* {
    // The local shared pointer holds the map during the lookup only; the cell pointer handed back
    // carries no ownership.
    const std::shared_ptr<Ground> ground = GameScene::Instance()->GetGround();
    return ground != nullptr ? ground->GetTiledByPos(x, y) : nullptr;
  };
  MapServices::Set(std::move(map));

  // Troop records find their leader's model through the hero table.
  HeroConfigSource::Set([](int tid) -> std::optional<HeroConfig> {
    GameConfigComponent* tables = GameEntry::GameCfg();
    if (tables == nullptr) return std::nullopt;
    HeroConfig row = tables->GetHeroConfig(tid);
    // The row comes back by value, so there is no null to test: an id of 0 marks a hero that was
    // not found and becomes an empty optional.
    return row.id != 0 ? std::optional<HeroConfig>(std::move(row)) : std::nullopt;
  });
  // The rig is looked up in the loaded scenes, never created: a click on the login screens
  // must not make one.
  WidgetServices::Hooks widgets;
  widgets.UICamera = []() -> pf::Camera* {
    // Searched on each call and not cached, so a rig that arrives with a later scene is found and
    // one that has gone is not kept.
    CameraController* rig = pf::FindFirstObjectOfType<CameraController>(false);
    return rig != nullptr ? rig->UICamera() : nullptr;
  };
  widgets.IsSystemUnlock = [](int funcType) { return LogicHelper::IsSystemUnlock(funcType); };
  WidgetServices::Set(std::move(widgets));
}

// Also runs when the scene could not be built and nothing was wired, so each call here has to cope
// with a table that was never filled. A service added to WireServices needs its counterpart here,
// or its hooks stay in place after the run.
void ClientApp::UnwireServices() {
  // The observer holds references to locals of Run, so it must be gone before Run returns. The
  // returns that follow its installation all pass through here.
  ProcedureBase::SetEnterObserver({});
  ProcedureServices::Set({});
  ProcedureGameMap::Set({});
  UpdateServices::Set({});
  PacketHandler::SetServices({});
  AccountServices::Set({});
  PlayerHooksInstaller::Uninstall();
  UIHelperServices::Set({});
  UT_Helper::Set({});
  PlayerServices::Set({});
  LocalizationText::Set({});
  SubScenesComponent::SetPhaseScenes({});
  MapServices::Set({});
  HeroConfigSource::Set({});
  WidgetServices::Set({});
}

// Returns 0 when the target phase is entered or, with "--until input", when the script is done. It
// returns 1 when the time limit, a failed script or a stop request ends the loop, and 2 when the
// data folder, the start scene or the input script can not be used.
int ClientApp::Run() {
  const ClientOptions& o = m_kOptions;
  // Console lines are redacted from the first one, whether or not the log is also kept on file.
  LogRedactor::Install();
  std::error_code ec;
  // A folder that already exists is no error. This has to come before the secure store and the
  // preferences, which are opened inside it.
  std::filesystem::create_directories(o.dataFolder, ec);
  if (ec) {
    pf::Log::Error(pf::Cat("[hexmarch] Can not create the data folder '", o.dataFolder.string(), "': ", ec.message()));
    return 2;
  }
  pf::MainThread::BindToCurrentThread();
  pf::ContentStore::Shared().SetRoots(o.contentRoots);
  pf::SecureStore::Open(o.dataFolder);
  pf::Prefs::Open(o.dataFolder / "prefs.json");

  const bool untilInput = o.until == ClientOptions::kUntilInput;
  bool reached = false;
  // Installed before the scene is built, so no phase entry can come too early to be seen. It only
  // raises a flag, and the loop reads it after the step, which lets the frame finish.
  ProcedureBase::SetEnterObserver([&](const std::string& name) {
    if (!untilInput && !o.until.empty() && name == o.until) reached = true;
  });

  // Starts as failure: a break that does not set it, such as the time limit or a stop request,
  // ends with 1.
  int code = 1;
  {
    // The inner block destroys the world before the hook tables are emptied, so the hooks still
    // answer while the scene is torn down.
    pf::World world;
    // With a fixed step the clock leaves the system time and is given the wall time of this
    // moment, in milliseconds since the epoch, to start from.
    if (o.fixedDt > 0) world.clock().UseSteppedSources(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           std::chrono::system_clock::now().time_since_epoch())
                                                           .count());
    StartScene::Options scene{o.dataFolder, o.settingsFile, o.overrides};
    if (StartScene::Build(world, scene) == nullptr) {
      UnwireServices();
      return 2;
    }
    // Needs the built scene for the event buses and must precede the first step, in which the
    // phases begin to call the hooks.
    WireServices(o);
    pf::EventSubscription requests;
    pf::EventSubscription dialogs;
    // The slots fill at the first frame; the services are registered already.
    if (auto* bus = pf::ServiceRegistry::Get<pf::EventComponent>()) {
      requests = pf::EventSubscription(*bus, NetworkSendEventArgs::EventId, pf::EventHandler::Of<&ClientDemoAids::LogRequest>());
      dialogs = pf::EventSubscription(*bus, pf::OpenUIFormSuccessEventArgs::EventId,
                                      pf::EventHandler::Of<&ClientDemoAids::LogDialog>());
    }
    std::unique_ptr<ClientDemoAids::TroopTrace> troopTrace;
    if (o.Traces(ClientOptions::kTraceTroops)) {
      if (auto* bus = pf::ServiceRegistry::Get<pf::EventComponent>()) {
        // The clock is captured by reference, so the trace must not outlive the world. It is
        // declared after it and reset before the block ends.
        troopTrace = std::make_unique<ClientDemoAids::TroopTrace>(*bus, [&world] { return world.clock().unscaledTime(); });
      }
    }

    std::unique_ptr<pf::InputScript> input;
    if (!o.inputFile.empty()) {
      std::ifstream in(o.inputFile, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      input = std::make_unique<pf::InputScript>();
      // The stream test catches a file that could not be opened and skips the parse. An empty file
      // leaves this stream good, because only the string stream notes that nothing was copied, so
      // Parse decides about it.
      if (!in || !input->Parse(text.str(), o.inputFile.string())) {
        pf::Log::Error(pf::Cat("[hexmarch] Can not use the input script '", o.inputFile.string(), "'."));
        UnwireServices();
        return 2;
      }
      input->RegisterCondition(pf::InputScript::kFormOpen, [](const std::string& asset) {
        pf::UIComponent* ui = GameEntry::UI();
        return ui != nullptr && ui->HasUIForm(asset);
      });
      input->RegisterCondition(pf::InputScript::kProcedureCurrent,
                               [](const std::string& name) { return CurrentProcedureName() == name; });
      ClientDemoAids::RegisterActions(*input);
      ClientDemoAids::RegisterConditions(*input);
      input->SetLocator([](const pf::Node& node) { return pf::RectTransformUtility::ScreenCenterOf(node); });
      // Started last, after the conditions, actions and locator that its steps may use are in
      // place.
      input->Start(world);
    }

    using Clock = std::chrono::steady_clock;
    // A missing base component or a rate of zero or less falls back to 30 frames per second, which
    // also keeps the division below away from zero.
    const int frameRate = GameEntry::Base() != nullptr && GameEntry::Base()->FrameRate() > 0 ? GameEntry::Base()->FrameRate() : 30;
    // A fixed step is also the real pace: 0.02 gives a frame about every 20 ms. Without one, a
    // rate of 30 gives about 33 ms.
    const auto framePeriod = std::chrono::duration<double>(o.fixedDt > 0 ? o.fixedDt : 1.0 / frameRate);
    auto last = Clock::now();
    while (true) {
      auto frameStart = Clock::now();
      // Without a fixed step this is the real time since the previous frame began, so a slow frame
      // is followed by a larger step. The first value is close to zero because "last" was read
      // just before the loop.
      float dt = o.fixedDt > 0 ? o.fixedDt : std::chrono::duration<float>(frameStart - last).count();
      last = frameStart;
      world.Step(dt);
      // The stop tests run after the step, success first: a frame that enters the target phase and
      // also passes the time limit ends with 0.
      if (reached) {
        pf::Log::Info(pf::Cat("[hexmarch] Reached ", o.until, "."));
        code = 0;
        break;
      }
      // A finished script ends the run only with "--until input"; otherwise frames go on until
      // another test stops them.
      if (untilInput && input && input->state() == pf::InputScript::State::Done) {
        pf::Log::Info("[hexmarch] The input script has run its last step.");
        code = 0;
        break;
      }
      if (input && input->state() == pf::InputScript::State::Failed) {
        pf::Log::Error(pf::Cat("[hexmarch] The input script failed: ", input->error()));
        break;
      }
      // Measured on the world's unscaled clock, not on the steady clock that paces the loop. Zero
      // or less means no limit.
      if (o.maxSeconds > 0 && world.clock().unscaledTime() >= o.maxSeconds) {
        pf::Log::Error(pf::Cat("[hexmarch] Time limit of ", o.maxSeconds, " s reached in ", CurrentProcedureName(),
                               o.until.empty() ? "." : pf::Cat(" before ", o.until, ".")));
        break;
      }
      if (s_bStop) {
        pf::Log::Warning("[hexmarch] Stopped.");
        break;
      }
      // Sleeps for the rest of the period counted from the start of the frame. If a step took 50
      // ms of a 33 ms period the moment has passed and the next frame starts at once; the lost
      // time is not made up by shorter frames.
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(framePeriod));
    }
    // The script and the listeners go first, so what the phases do and fire during Shutdown is not
    // logged or answered by them. Shutdown itself needs the world and the hooks, which are both
    // still there.
    if (input) input->Stop();
    requests.Reset();
    dialogs.Reset();
    troopTrace.reset();
    if (pf::ProcedureComponent* procedure = GameEntry::Procedure()) procedure->Shutdown();
  }
  UnwireServices();
  pf::MainThread::Clear();
  return code;
}

}  // namespace hm
