#pragma once
// The game side of the test world (tests only). GameWorld puts the services on one "Services"
// node and wakes them the way the client does; AccountWorld, PhaseWorld and ScreensWorld are
// the set-ups that the account, phase, update and screen tests share.
#include <unistd.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "link/account/AccountManager.h"
#include "link/account/AccountServices.h"
#include "link/network/NetworkChannelHelper.h"
#include "link/procedure/GameProcedures.h"
#include "link/procedure/ProcedureBase.h"
#include "link/procedure/ProcedureServices.h"
#include "link/screens/DialogUIForm.h"
#include "link/screens/LoadingUIForm.h"
#include "link/screens/LoginUIForm.h"
#include "link/screens/RealNameAuthenticationUIForm.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/SecureStore.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/SettingComponent.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/AccountServicePeer.h"
#include "platform/testkit/GameServerPeer.h"
#include "platform/testkit/TestWorld.h"
#include "platform/tween/TweenManager.h"
#include "services/report/GameReportComponent.h"
#include "services/sdk/SDKManager.h"
#include "ui/adapt/AdaptTypes.h"
#include "ui/helper/UIHelper.h"
#include "ui/link/GUILink.h"
#include "ui/lua/LuaHost.h"

namespace hm::test {

// The frame of the phase and screen worlds.
constexpr float kDt = 0.05f;

// Services are added to the inactive "Services" node, which holds GameEntry first, and wake in
// order on Wake(): GameEntry's Start fills the slots on the next frame, before any service's
// Start. At the end the routines stop, then the peers, then the AtEnd work runs (newest first).
class GameWorld : public pf::TestWorld {
 public:
  explicit GameWorld(float dt, pf::StepLimit limit = pf::StepLimit::Time(std::chrono::seconds(8)))
      : pf::TestWorld(dt, limit) {
    services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<GameEntry>();
  }
  ~GameWorld() {
    StopRoutines();
    StopPeers();
    for (auto it = m_kAtEnd.rbegin(); it != m_kAtEnd.rend(); ++it) (*it)();
  }

  template <typename T>
  T* Add() {
    return services->AddComponent<T>();
  }
  void Wake() { services->SetActive(true); }

  void StopRoutines() {
    if (auto* routines = services->GetComponent<RoutineComponent>()) routines->StopAll();
  }
  void AtEnd(std::function<void()> work) { m_kAtEnd.push_back(std::move(work)); }

  // A fresh AccountManager; at the end the account hooks are cleared and the manager is reset
  // and disposed.
  std::shared_ptr<AccountManager> UseAccounts() {
    if (!m_bAccounts) {
      AtEnd([] {
        AccountServices::Set({});
        AccountManager::Instance()->Reset();
        AccountManager::Instance()->Dispose();
      });
    }
    m_bAccounts = true;
    AccountManager::Instance()->Dispose();
    std::shared_ptr<AccountManager> am = AccountManager::Instance();
    am->Reset();
    return am;
  }

  // The account peer as the account host, with `hooks` installed (cleared at the end); the
  // server clock (reading serverSeconds) and the device id "device-42" are filled in where unset.
  pf::AccountServicePeer& ServeAccounts(AccountServices::Hooks hooks = {}) {
    pf::AccountServicePeer& peer = peers.Account();
    GameDef::SetAccountHost(peer.BaseUrl());
    if (hooks.Bus == nullptr) hooks.Bus = services->GetComponent<pf::EventComponent>();
    if (!hooks.GetServerSeconds) hooks.GetServerSeconds = [this] { return serverSeconds; };
    if (!hooks.GetDeviceId) hooks.GetDeviceId = [] { return std::string("device-42"); };
    AccountServices::Set(std::move(hooks));
    AtEnd([] { AccountServices::Set({}); });
    return peer;
  }

  // A TCP channel `name` of `network` whose helper fires on the GameEntry event service,
  // connected to `peer` on loopback and accepted by it within 5 s of real time; null when it
  // was not made or not accepted in time.
  std::shared_ptr<pf::NetworkChannel> ConnectChannel(pf::NetworkComponent& network, const std::string& name,
                                                     pf::GameServerPeer& peer) {
    std::shared_ptr<pf::NetworkChannel> channel = network.CreateNetworkChannel(
        name, pf::ServiceType::Tcp, std::make_unique<NetworkChannelHelper>(*GameEntry::Event()));
    if (channel == nullptr) return nullptr;
    const int before = peer.ConnectionCount();
    channel->Connect("127.0.0.1", peer.Port());
    if (!StepUntil([&] { return channel->Connected(); }, pf::StepLimit::Time(std::chrono::seconds(5))) ||
        !peer.WaitForConnections(before + 1, std::chrono::seconds(5)))
      return nullptr;
    return channel;
  }

  // The statuses of the reports waiting to go out.
  std::vector<int> Reports() const {
    std::vector<int> out;
    if (auto* report = services->GetComponent<GameReportComponent>()) {
      for (const auto& r : report->Pending()) out.push_back(static_cast<int>(r.Status));
    }
    return out;
  }

  pf::Node* services = nullptr;
  int64_t serverSeconds = 1'000'000;

 private:
  bool m_bAccounts = false;
  std::vector<std::function<void()>> m_kAtEnd;
};

// The event, routine and report services, a fresh AccountManager, the account peer as the
// account host (requests time out after `timeout`), and a data folder for the preferences and
// the secure store. Dialogs and the server selection events are recorded.
struct AccountWorld : GameWorld {
  using Json = nlohmann::ordered_json;

  std::filesystem::path dir;
  pf::EventComponent* events = nullptr;
  RoutineComponent* routines = nullptr;
  GameReportComponent* report = nullptr;
  pf::AccountServicePeer& peer;
  std::shared_ptr<AccountManager> am;
  std::vector<std::string> dialogs;
  int selectEvents = 0;
  char key = 0;

  explicit AccountWorld(std::chrono::milliseconds timeout = std::chrono::seconds(10))
      : GameWorld(0.02f), peer(peers.Account()) {
    QuietConsole();  // the partial GameEntry start is noisy
    dir = OpenDataFolder("account");
    events = Add<pf::EventComponent>();
    routines = Add<RoutineComponent>();
    report = Add<GameReportComponent>();
    Wake();
    Step();

    AccountServices::Hooks hooks;
    hooks.GetCurLanguageTxt = [](const std::string& k, const std::string& p1, const std::string& p2) {
      return k + "|" + p1 + "|" + p2;
    };
    hooks.ShowDialog = [this](const std::string& content) { dialogs.push_back(content); };
    hooks.RequestTimeout = timeout;
    ServeAccounts(std::move(hooks));

    am = UseAccounts();
    events->Subscribe(LoginSelectServerArgs::EventId,
                      pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { ++selectEvents; }, &key));
  }

  // Posts an own-account auth and hands the reply to the manager; the text key it gives.
  std::string Auth(const std::string& account, const std::string& password) {
    bool replied = false;
    std::string text;
    am->PostRequestAuth(AccountManager::AUTH_TYPE_VELKOR, AccountManager::AuthBody(Auth_Velkor{account, password}),
                        [&](const std::string& t) {
                          replied = true;
                          text = t;
                        });
    if (!StepUntil([&] { return replied; })) return "no reply";
    return am->OnAuthReply(account, text);
  }

  bool LoadServerList() {
    bool replied = false;
    std::string text;
    am->RequestServerList([&](const std::string& t) {
      replied = true;
      text = t;
    });
    return StepUntil([&] { return replied; }) && am->OnServerListReply(text);
  }
};

// The services the phases use, frames of kDt and waits of at most 400 frames. Forms are
// in-memory templates; configuration tables are answered from `tables` (view -> rows JSON text).
struct PhaseWorld : GameWorld {
  pf::BaseComponent* base = nullptr;
  pf::ProcedureComponent* procedure = nullptr;
  GameConfigComponent* cfg = nullptr;
  std::vector<std::string> entered;
  std::map<std::string, std::string> tables;  // view -> {"rows": [...]}

  PhaseWorld() : GameWorld(kDt, pf::StepLimit::Frames(400)) {}
  ~PhaseWorld() {
    if (procedure != nullptr) procedure->Shutdown();
    ProcedureBase::SetEnterObserver({});
    ProcedureServices::Set({});
  }

  // TEntrance: the phase the machine starts in; settings: applied before the services wake.
  template <typename TEntrance>
  void Build(std::vector<std::string> settings = {"OnlineDB=false", "NeedLog=false"}) {
    QuietConsole();
    base = Add<pf::BaseComponent>();
    base->ApplyOverrides(settings);
    Add<pf::EntityComponent>();
    Add<pf::EventComponent>();
    procedure = Add<pf::ProcedureComponent>();
    GameProcedures::AddTo(*procedure);
    procedure->SetEntranceProcedure<TEntrance>();
    Add<pf::SceneComponent>();
    Add<pf::SoundComponent>()->AddSoundGroup("BGM");
    Add<pf::UIComponent>()->AddUIGroup("Default");
    Add<TimerComponent>();
    cfg = Add<GameConfigComponent>();
    cfg->SetTextAssetLoader([this](const std::string& asset, GameConfigComponent::TextLoaded done) {
      std::string view = asset.substr(asset.rfind('/') + 1);
      view = view.substr(0, view.find('.'));
      auto it = tables.find(view);
      std::string text = it != tables.end() ? it->second : std::string(R"({"rows": []})");
      bool isTable = asset.find("/db/") != std::string::npos;
      pf::MainThread::Post([done, text, isTable] {
        if (isTable) {
          done(text, "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    Add<RoutineComponent>();
    Add<TimeComponent>();
    ProcedureBase::SetEnterObserver([this](const std::string& name) { entered.push_back(name); });
    Wake();
  }

  // A form template whose node carries a plain form logic.
  void AddForm(const std::string& asset) {
    base->GetAssetLoader().RegisterTemplate(asset, [asset] {
      pf::Node* n = pf::Node::Create(asset);
      n->AddComponent<pf::UIFormLogic>();
      return n;
    });
  }

  std::string Current() const {
    auto* p = dynamic_cast<ProcedureBase*>(procedure->CurrentProcedure());
    return p != nullptr ? p->Name() : std::string();
  }
  bool SceneLoaded(const std::string& asset) const { return GameEntry::Scene()->SceneIsLoaded(asset); }
  template <typename T>
  const T* Data(const char* key) const {
    return procedure->Fsm()->GetData<T>(key);
  }
};

inline void RegisterScreenTypes() {
  pf::CanvasTypes::Register();
  GUILink::RegisterType();
  DialogUIForm::RegisterType();
  LoginUIForm::RegisterType();
  RealNameAuthenticationUIForm::RegisterType();
  LoadingUIForm::RegisterType();
  AdaptTypes::Register();
}

// The services the screens use (events, UI with the "Default" and "Tips" groups, network, time,
// routines, reports, settings, sound), an event system fed by scripted input, the UI prefabs of
// content/, a fresh AccountManager and a data folder for the settings, preferences and store.
struct ScreensWorld : GameWorld {
  std::filesystem::path dir;
  pf::BaseComponent* base = nullptr;
  pf::EventComponent* events = nullptr;
  pf::UIComponent* ui = nullptr;
  pf::NetworkComponent* network = nullptr;
  pf::SettingComponent* setting = nullptr;
  pf::SoundComponent* sound = nullptr;
  TimeComponent* time = nullptr;
  RoutineComponent* routines = nullptr;
  GameReportComponent* report = nullptr;
  LuaHost* lua = nullptr;

  ScreensWorld() : GameWorld(kDt) {
    AttachInput();
    dir = OpenDataFolder("screens");
    RegisterScreenTypes();
    static bool rooted = (pf::ContentStore::Shared().AddRoot("content"), true);
    (void)rooted;

    base = Add<pf::BaseComponent>();
    events = Add<pf::EventComponent>();
    setting = Add<pf::SettingComponent>();
    setting->SetFile(dir / "settings.json");
    sound = Add<pf::SoundComponent>();
    ui = Add<pf::UIComponent>();
    network = Add<pf::NetworkComponent>();
    time = Add<TimeComponent>();
    routines = Add<RoutineComponent>();
    report = Add<GameReportComponent>();
    Wake();
    pf::Node::Create("EventSystem")->AddComponent<pf::EventSystem>();
    ui->AddUIGroup("Default", 0);
    ui->AddUIGroup("Tips", 10);
    for (const char* key : {LoginUIForm::kAsset, LoginUIForm::kRealNameAsset, UIHelper::kDialogAsset}) {
      const std::string asset = key;
      base->GetAssetLoader().RegisterTemplate(asset, [asset]() -> pf::Node* {
        auto t = pf::PrefabLoader::Load(asset);
        return t ? pf::Instantiate(*t) : nullptr;
      });
    }
    Step();

    UseAccounts();
    SDKManager::Instance().Halcyra().Reset();
  }

  ~ScreensWorld() {
    GameEntry::SetLuaComp(nullptr);
    StopRoutines();
    network->DestroyNetworkChannel(LoginUIForm::kChannelName);
    SDKManager::Instance().Halcyra().Reset();
    SDKManager::SetUseHalcyra(true);
    pf::TweenManager::Instance().Clear();
  }

  // Starts Lua on the scripts of content/ and records the waiting-indicator calls.
  LuaHost* BootLua() {
    static std::unique_ptr<pf::Addressables> assets = [] {
      pf::ContentStore::Shared().RegisterMemory(
          "screens-test-catalog.json",
          R"({"id": "screens", "version": "1", "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
      auto a = std::make_unique<pf::Addressables>(pf::ContentStore::Shared());
      a->LoadContentCatalogAsync("screens-test-catalog.json").WaitForCompletion();
      return a;
    }();
    LuaHost::SetAssetSystem(assets.get());
    lua = Add<LuaHost>();
    if (!lua->InitAsync()) return nullptr;
    GameEntry::SetLuaComp(lua);
    Lua("TipsManager:Reset() UIManager:Reset()");
    Lua("UIHelper = UIHelper or {} UIHelper.calls = {} "
        "function UIHelper.ShowWaiting() table.insert(UIHelper.calls, 'ShowWaiting') end "
        "function UIHelper.HideWaiting() table.insert(UIHelper.calls, 'HideWaiting') end");
    return lua;
  }
  std::string Lua(const std::string& code) {
    pf::LuaResult r = lua->DoString(code, "chunkName");
    if (r.failed()) ADD_FAILURE() << r.error;
    return r.First().IsString() ? r.First().ToString() : std::string();
  }
  // The tips, pushes and waiting calls recorded on the Lua side.
  std::string Recorded(const std::string& manager, const std::string& what) {
    return Lua("local out = {} for _, c in ipairs(" + manager + ":GetInstance().received) do "
               "if c.call == '" + what + "' then out[#out + 1] = tostring(c[1]) .. (c[2] ~= nil and (',' .. tostring(c[2])) or '') end end "
               "return table.concat(out, ';')");
  }

  // Plays a script of steps ({"click": path}, {"type": path, "text": ...}) to its end.
  bool Play(const std::string& stepsJson) {
    pf::InputScript script;
    if (!script.Parse("{\"steps\": " + stepsJson + "}", "test")) return false;
    script.SetLocator([](const pf::Node& n) { return pf::RectTransformUtility::ScreenCenterOf(n); });
    script.Start(*this);
    const bool ended = StepUntil([&] { return script.state() != pf::InputScript::State::Running; });
    if (script.state() != pf::InputScript::State::Done) ADD_FAILURE() << "script: " << script.error();
    return ended && script.state() == pf::InputScript::State::Done;
  }
  bool Click(const std::string& path) { return Play("[{\"click\": \"" + path + "\"}]"); }

  pf::Node* Find(const std::string& path) const { return FindNode(path); }
  // The node by path whether or not it is active (below an open form's root).
  pf::Node* FindAny(pf::UIFormLogic* form, const std::string& path) const {
    return form != nullptr ? form->node()->Find(path) : nullptr;
  }

  template <typename T>
  T* OpenForm(const char* asset, const char* group, std::any data = {}) {
    const int id = ui->OpenUIForm(asset, group, std::move(data));
    if (!StepUntil([&] { return ui->GetUIForm(id) != nullptr; })) return nullptr;
    return dynamic_cast<T*>(ui->GetUIForm(id));
  }

  // Open dialog forms, newest first.
  std::vector<DialogUIForm*> Dialogs() const {
    std::vector<DialogUIForm*> out;
    if (pf::UIGroup* tips = ui->GetUIGroup("Tips")) {
      for (pf::UIFormLogic* f : tips->GetAllUIForms()) {
        if (auto* d = dynamic_cast<DialogUIForm*>(f)) out.push_back(d);
      }
    }
    return out;
  }
};

}  // namespace hm::test
