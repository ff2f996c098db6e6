/*
 * Lets a test drive the world-map phase frame by frame and then look at what it caused. The
 * MapPhaseWorld constructor adds the components, installs the hooks, wakes the world and steps
 * until the configuration is loaded; only then does it subscribe to events. A test next registers
 * map bytes, makes the rig and, if it needs them, a channel and an account, then calls Enter and
 * keeps stepping. Hooks and event handlers append to the public vectors and counters, which the
 * test reads. EnteredWorld does the usual preparation in one go. Hooks, layers, in-memory assets
 * and the scene singleton are process-wide, so they are undone at the end.
 */
#pragma once
// The world-map phase on the game's test world (tests only): the phase chain with the hooks
// the client fills for the world map, a small generated map registered as the four map files,
// a camera rig made as the sample season scene makes it, the game channel with its helper,
// an account whose last server is a loopback peer, and recorded dialogs, sends and events.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "link/account/AccountManager.h"
#include "link/account/AccountServices.h"
#include "link/network/NetworkChannelHelper.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/procedure/GameProcedures.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "link/procedure/ProcedureServices.h"
#include "link/tests/GameWorld.h"
#include "platform/assets/ComponentFields.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Layers.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"
#include "services/report/GameReportComponent.h"
#include "tools/mapgen/HostileMapWriter.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "tools/mapgen/MapGenerator.h"
#include "ui/helper/DialogData.h"
#include "ui/helper/UIHelper.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/camera/CameraData.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/ProcedureGameMap.h"

namespace hm::test {

// A dialog form that keeps what it was opened with.
class RecordedDialog : public pf::UIFormLogic {
 public:
  void OnOpen(const std::any& userData) override {
    pf::UIFormLogic::OnOpen(userData);
    // The pointer form of any_cast gives null for other user data, so data stays empty and
    // Dialogs() leaves the form out.
    if (const auto* d = std::any_cast<std::shared_ptr<DialogData>>(&userData)) data = *d;
  }
  // Answers (confirm true, any other way out false) and closes, as the dialog form does.
  void Answer(bool confirm) {
    // A local copy keeps the data and its callback alive while the callback runs, even if that
    // closes the form.
    std::shared_ptr<DialogData> d = data;
    if (d && d->m_kCallback) d->m_kCallback(confirm);
    // The callback may already have closed this dialog, so the form is looked up again before
    // closing.
    if (pf::UIComponent* ui = GameEntry::UI(); ui != nullptr && ui->HasUIForm(SerialId())) ui->CloseUIForm(this);
  }
  std::shared_ptr<DialogData> data;
};

// A form that keeps its open user data.
class PlainForm : public pf::UIFormLogic {
 public:
  void OnOpen(const std::any& userData) override {
    pf::UIFormLogic::OnOpen(userData);
    openData = userData;
  }
  std::any openData;
};

// Map file bytes by the phase's order (roads, world, ranges, borders).
struct MapFiles {
  // An empty optional stands for a file that is absent. The order must match
  // ProcedureGame::kMapFiles, because RegisterMap pairs the two by index.
  std::vector<std::optional<std::vector<uint8_t>>> bytes;
  static MapFiles Of(const HostileMapWriter& w) {
    return {{w.Bytes(MapFile::Roads), w.Bytes(MapFile::World), w.Bytes(MapFile::MountainCurves),
             w.Bytes(MapFile::CityBorders)}};
  }
};

// The seed has a fixed default, so tests that pass nothing ask for the same map on each run.
inline GeneratedMap SmallMap(int w = 24, int d = 24, uint64_t seed = 7) {
  MapGenOptions o;
  o.seed = seed;
  o.width = w;
  o.depth = d;
  return MapGenerator::Generate(o);
}

class MapPhaseWorld : public GameWorld {
 public:
  // Game seconds per step. The limit of 2000 frames below thus spans 100 s of game time.
  static constexpr float kDt = 0.05f;

  explicit MapPhaseWorld(std::vector<std::string> settings = {"OnlineDB=false", "NeedLog=false", "NeedGM=false"})
      : GameWorld(kDt, pf::StepLimit::Frames(2000)) {
    QuietConsole();
    AttachInput();
    OpenDataFolder("mapphase");
    pf::Screen::Reset();
    // Clears what an earlier test may have left in the singleton before the new world uses it.
    GameScene::Instance()->Dispose();
    pf::Layers::SetName(8, "Player");

    base = Add<pf::BaseComponent>();
    base->ApplyOverrides(settings);
    Add<pf::EntityComponent>();
    events = Add<pf::EventComponent>();
    procedure = Add<pf::ProcedureComponent>();
    GameProcedures::AddTo(*procedure);
    procedure->SetEntranceProcedure<ProcedureLuaCommon>();
    scenes = Add<pf::SceneComponent>();
    sound = Add<pf::SoundComponent>();
    sound->AddSoundGroup("BGM");
    sound->AddSoundGroup("SFX");
    ui = Add<pf::UIComponent>();
    Add<TimerComponent>();
    cfg = Add<GameConfigComponent>();
    // Answers through a posted task, so done does not run inside the load call and a caller must
    // step the world to get it. Paths containing /db/ receive an empty table; other text assets
    // are reported as missing.
    cfg->SetTextAssetLoader([](const std::string& asset, GameConfigComponent::TextLoaded done) {
      const bool table = asset.find("/db/") != std::string::npos;
      pf::MainThread::Post([done, table] {
        if (table) {
          done(std::string(R"({"rows": []})"), "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    Add<RoutineComponent>();
    time = Add<TimeComponent>();
    network = Add<pf::NetworkComponent>();
    resource = Add<QueuedResourceComponent>();
    report = Add<GameReportComponent>();

    ProcedureServices::Hooks hooks;
    // Runs first so that the recording hooks assigned below replace the ones it fills in.
    ProcedureGameMap::FillHooks(hooks);
    hooks.DoString = [this](const std::string& code) { lua.push_back(code); };
    hooks.QualityInit = [this] { ++qualityInits; };
    // Keeps the world map's own hook, which would otherwise be lost: the replacement counts the
    // call and then passes it on.
    const auto clear = hooks.GameSceneClearAllTroopEntity;
    hooks.GameSceneClearAllTroopEntity = [this, clear] {
      ++troopClears;
      clear();
    };
    ProcedureServices::Set(std::move(hooks));
    ProcedureGameMap::Hooks map;
    map.SetSelectEffect = [this](Tiled* cell, bool) { selectEffects.push_back(cell); };
    ProcedureGameMap::Set(std::move(map));
    // The hooks above capture this world, so empty ones must take their place before it is gone.
    AtEnd([] {
      ProcedureServices::Set({});
      ProcedureGameMap::Set({});
      GameScene::Instance()->Dispose();
      pf::Layers::Reset();
    });
    Wake();
    AddTemplates();
    Step();
    ui->AddUIGroup("Default", 0);
    ui->AddUIGroup("ExclusiveTips", 2000);
    ui->AddUIGroup("Tips", 3000);
    cfg->LoadConfigs();
    // Loading finishes only over several steps, because the loader posts its answers. EXPECT is
    // used since gtest's ASSERT macros cannot appear in a constructor.
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));

    // Subscribed last, so events fired during the set-up are not recorded. The handlers capture
    // this; the destructor drops the subscriptions before anything else.
    m_kSubscriptions.emplace_back(*events, NetworkSendEventArgs::EventId,
                                  pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                    sends.push_back(static_cast<NetworkSendEventArgs&>(e).Packet()->Tag);
                                  }, &m_kKey));
    m_kSubscriptions.emplace_back(*events, SeasonSceneDoneArgs::EventId,
                                  pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { ++seasonDone; }, &m_kKey));
    m_kSubscriptions.emplace_back(*events, ShowLoadingSceneArgs::EventId,
                                  pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                    loadingRequests.push_back(static_cast<ShowLoadingSceneArgs&>(e).TargetScene());
                                  }, &m_kKey));
    m_kSubscriptions.emplace_back(*events, SelectMapTiled::EventId,
                                  pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                    selectedTiles.push_back(static_cast<SelectMapTiled&>(e).TiledID());
                                  }, &m_kKey));
    m_kSubscriptions.emplace_back(*events, SelectMapTroop::EventId,
                                  pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                    selectedTroops.push_back(static_cast<SelectMapTroop&>(e).Gid());
                                  }, &m_kKey));
  }
  ~MapPhaseWorld() {
    // Done first, so events raised while the procedures shut down do not reach the recording
    // vectors.
    m_kSubscriptions.clear();
    if (procedure != nullptr) procedure->Shutdown();
    network->DestroyNetworkChannel(std::string(GameDef::CONNECT_CHANNEL));
    // Covers all four map paths, whether or not the test registered them, so no map leaks into the
    // next world.
    for (const auto& path : ProcedureGame::kMapFiles) pf::ContentStore::Shared().UnregisterMemory(path);
    for (const auto& path : m_kPrefabs) pf::ContentStore::Shared().UnregisterMemory(path);
  }

  // Forms as in-memory prefabs: the dialog records its data; the others are plain forms.
  void AddTemplates() {
    // Component types are registered once for the process, though each test builds its own world;
    // the static's initialiser runs a single time.
    static bool registered = [] {
      pf::ComponentFields::Register<RecordedDialog>("RecordedDialog");
      pf::ComponentFields::Register<PlainForm>("PlainForm");
      return true;
    }();
    (void)registered;
    Prefab(UIHelper::kDialogAsset, "RecordedDialog");
    for (const char* asset : {ProcedureGame::TiledUIFormAsset, ProcedureGame::TroopUIFormAsset,
                              "Assets/GameMain/UI/Prefabs/UpdateTips.prefab", "Assets/GameMain/UI/Prefabs/InitBGUI.prefab"}) {
      Prefab(asset, "PlainForm");
    }
  }
  // The type must be one of the names registered in AddTemplates. It is pasted into the JSON
  // without escaping.
  void Prefab(const std::string& asset, const std::string& type) {
    Memory(asset, R"({"name": "Form", "layer": "UI", "components": [{"type": ")" + type + R"("}]})");
  }
  // An in-memory asset, gone at the end.
  void Memory(const std::string& asset, std::string text) {
    pf::ContentStore::Shared().RegisterMemory(asset, std::move(text));
    m_kPrefabs.push_back(asset);
  }

  // The four map files as in-memory assets; a missing entry is not registered.
  void RegisterMap(const MapFiles& files) {
    for (size_t i = 0; i < ProcedureGame::kMapFiles.size(); ++i) {
      const std::string_view path = ProcedureGame::kMapFiles[i];
      // Removing the old bytes first makes a second call replace the whole map: a file missing
      // from the new set does not survive from the old one.
      pf::ContentStore::Shared().UnregisterMemory(path);
      if (i < files.bytes.size() && files.bytes[i]) {
        const auto& b = *files.bytes[i];
        // Built from the byte range, so zero bytes inside the binary file are kept.
        pf::ContentStore::Shared().RegisterMemory(path, std::string(b.begin(), b.end()));
      }
    }
  }
  void RegisterMap(const GeneratedMap& map) { RegisterMap(MapFiles::Of(HostileMapWriter(map))); }

  // The rig of the sample season scene: pitched 50 degrees, main camera with a player camera.
  void MakeRig() {
    rig = pf::Node::Create("CameraRig");
    const pf::Quat rotation = pf::Quat::Euler(50, 0, 0);
    rig->transform()->SetPositionAndRotation(CameraController::GetPosition(rotation, {60, 0, 50}, 20.0f), rotation);
    CameraData* data = rig->AddComponent<CameraData>();
    // Views are negative and a farther camera has the smaller number, so maxView is -45 and the
    // default of -25 lies between the two limits.
    data->maxView = -45;
    data->minView = 0;
    data->defaultView = -25;
    data->cameraofffset = 20;
    pf::Node* mainNode = pf::Node::Create("Main Camera", rig);
    mainNode->SetTag("MainCamera");
    main = mainNode->AddComponent<pf::Camera>();
    main->fieldOfView = 30;
    pf::Camera* player = pf::Node::Create("PlayerCamera", mainNode)->AddComponent<pf::Camera>();
    camera = rig->AddComponent<CameraController>();
    // The controller's references are assigned by hand, since the rig is built in code and no
    // prefab fills them in.
    camera->m_kMainCamera = main;
    camera->m_kPlayerCamera = player;
    camera->m_kMainCameraData = data;
  }

  // The game channel (connected to `peer` when given) with its helper.
  std::shared_ptr<pf::NetworkChannel> MakeChannel() {
    channel = network->CreateNetworkChannel(std::string(GameDef::CONNECT_CHANNEL), pf::ServiceType::Tcp,
                                            std::make_unique<NetworkChannelHelper>(*events));
    return channel;
  }
  // Until the peer has accepted the connection too, so that its Drop reaches this client.
  bool Connect(pf::GameServerPeer& peer) {
    // Counted beforehand so that a reconnect waits for one more connection than the peer already
    // had, not for an old one.
    const int before = peer.ConnectionCount();
    channel->Connect("127.0.0.1", peer.Port());
    // Real sockets need real time, so both waits are bounded by the clock, 10 s each, and not by
    // frames.
    return StepUntil([this] { return channel->Connected(); }, kReal) &&
           peer.WaitForConnections(before + 1, std::chrono::seconds(10));
  }

  // An authenticated account whose last server is (ip, port).
  void LastServer(const std::string& ip, int port) {
    // The first call sets up the accounts and feeds in a login reply. Later calls keep that login
    // and only replace the server.
    std::shared_ptr<AccountManager> am = m_bAccount ? AccountManager::Instance() : UseAccounts();
    if (!m_bAccount) {
      AccountServices::Hooks account;
      account.Bus = events;
      AccountServices::Set(std::move(account));
      const nlohmann::ordered_json reply = {{"token", "tok-1"},
                                            {"expire_time", 1900000000000},
                                            {"login_with_data", {{"k", 1}}},
                                            {"recommend", nullptr},
                                            {"role", nullptr}};
      am->OnAuthReply("lord", reply.dump());
    }
    m_bAccount = true;
    ServerInfo server;
    server.id = 1;
    server.ip = ip;
    server.port = port;
    server.name = "S1";
    server.tag = 1;
    // The list comes before the saved id, so that id 1 refers to the server just described.
    am->InitServerList({}, {server});
    am->SaveServerID(1);
  }

  // Enters the world-map phase.
  ProcedureGame* Enter() {
    // Switches straight to the phase from whatever procedure is current. Register the map and make
    // the rig first; the map is not ready on return but is built during later steps.
    procedure->Fsm()->ChangeState<ProcedureGame>();
    return Game();
  }
  ProcedureGame* Game() const { return procedure->GetProcedure<ProcedureGame>(); }
  std::string Current() const {
    // Gives an empty name when no procedure is running or when it is not a ProcedureBase.
    auto* p = dynamic_cast<ProcedureBase*>(procedure->CurrentProcedure());
    return p != nullptr ? p->Name() : std::string();
  }
  // The open dialogs, oldest first.
  std::vector<RecordedDialog*> Dialogs() const {
    std::vector<RecordedDialog*> out;
    for (pf::UIFormLogic* f : ui->GetAllLoadedUIForms()) {
      if (auto* d = dynamic_cast<RecordedDialog*>(f); d != nullptr && d->data) out.push_back(d);
    }
    // Serial ids serve as the order of opening, so the result does not depend on how the UI
    // component lists its forms. The pointers are good only while the forms stay open.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->SerialId() < b->SerialId(); });
    return out;
  }
  // Null when no dialog with data is open, so check it before calling Answer.
  RecordedDialog* LastDialog() const {
    std::vector<RecordedDialog*> all = Dialogs();
    return all.empty() ? nullptr : all.back();
  }
  int Count(const std::vector<std::string>& list, const std::string& item) const {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
  }
  float Now() const { return time->GetProcessTime(); }

  // A wall-clock limit for waits on sockets, where a frame limit could run out before the peer has
  // answered.
  const pf::StepLimit kReal = pf::StepLimit::Time(std::chrono::seconds(10));

  pf::BaseComponent* base = nullptr;
  pf::EventComponent* events = nullptr;
  pf::ProcedureComponent* procedure = nullptr;
  pf::SceneComponent* scenes = nullptr;
  pf::SoundComponent* sound = nullptr;
  pf::UIComponent* ui = nullptr;
  GameConfigComponent* cfg = nullptr;
  TimeComponent* time = nullptr;
  pf::NetworkComponent* network = nullptr;
  QueuedResourceComponent* resource = nullptr;
  GameReportComponent* report = nullptr;
  std::shared_ptr<pf::NetworkChannel> channel;
  pf::Node* rig = nullptr;
  pf::Camera* main = nullptr;
  CameraController* camera = nullptr;

  // Chunks handed to the DoString hook, in call order; they are stored and not executed.
  std::vector<std::string> lua;
  // The tag of the packet in each send event, in order; Count() tells how often one was sent.
  std::vector<std::string> sends;
  std::vector<std::string> loadingRequests;
  std::vector<int> selectedTiles;
  std::vector<int64_t> selectedTroops;
  // The cells as passed to the select-effect hook, not owned here.
  std::vector<Tiled*> selectEffects;
  int seasonDone = 0;
  int troopClears = 0;
  int qualityInits = 0;

 private:
  // Set by the first LastServer call, so the login reply is given only once per world.
  bool m_bAccount = false;
  // Its value is unused; its address is the key passed with each event handler.
  char m_kKey = 0;
  std::vector<pf::EventSubscription> m_kSubscriptions;
  std::vector<std::string> m_kPrefabs;
};

// The world with a generated map and the rig, entered until the map is built.
struct EnteredWorld : MapPhaseWorld {
  ProcedureGame* game = nullptr;
  explicit EnteredWorld(std::vector<std::string> settings = {"OnlineDB=false", "NeedLog=false", "NeedGM=false"})
      : MapPhaseWorld(std::move(settings)) {
    // Map and rig both come before Enter, because the phase needs them as it builds.
    RegisterMap(SmallMap());
    MakeRig();
    game = Enter();
    // The ground appears only after some steps; once it is set, tests can work on the finished
    // map.
    EXPECT_TRUE(StepUntil([this] { return game->ground != nullptr; }));
  }
};

}  // namespace hm::test
