/*
 * Runs the map phase: entry subscribes to events, obtains the map and starts the music, each
 * update drives reconnection and then the map, and leaving takes it all down. The map comes from
 * the scene at once or from text files that load in the background, and both routes end in
 * MapReady. A lost connection passes from OnNetworkClosed to DecideAfterClose, which goes back to
 * login, asks the player or schedules an attempt for UpdateReconnect. The entry counter m_iEntry
 * ties load answers to the visit that asked for them.
 */
#include "link/procedure/ProcedureGame.h"

#include <string>
#include <utility>

#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/GameStatus.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/Common.h"
#include "foundation/utility/UT_Helper.h"
#include "link/account/AccountManager.h"
#include "link/network/NetworkLoginArgs.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/network/NetworkStopEventArgs.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureLaunch.h"
#include "link/procedure/ProcedureServices.h"
#include "link/procedure/ProcedureUpdate.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Log.h"
#include "platform/engine/Input.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/OpenUIFormSuccessEventArgs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/framework/UnloadSceneSuccessEventArgs.h"
#include "platform/network/NetworkChannel.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/network/NetworkErrorEventArgs.h"
#include "platform/tween/TweenManager.h"
#include "services/report/GameReportComponent.h"
#include "ui/helper/UIHelper.h"

namespace hm {
namespace {

const ProcedureServices::Hooks& Hooks() { return ProcedureServices::Get(); }

void DoString(const std::string& code) { ProcedureServices::Call(Hooks().DoString, code); }

// Takes over e. With no bus nobody else would return it to the pool, so it is released here.
void Fire(void* sender, pf::BaseEventArgs* e) {
  if (pf::EventComponent* bus = GameEntry::Event()) {
    bus->Fire(sender, e);
  } else {
    pf::ReferencePool::Release(e);
  }
}

// The cast is unchecked: E must be the type whose event id the calling handler is subscribed to.
template <typename E>
bool IsGameChannel(const pf::BaseEventArgs& e) {
  return static_cast<const E&>(e).ChannelName() == GameDef::CONNECT_CHANNEL;
}

// The map files' slots in the factory's argument order: world, roads, ranges, borders.
constexpr size_t kRoads = 0, kWorld = 1, kRanges = 2, kBorders = 3;

}  // namespace

// Clock for the reconnect deadlines. Without the time service it gives 0, which UpdateReconnect
// reads as no attempt planned.
float ProcedureGame::ProcessTime() {
  TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetProcessTime() : 0.0f;
}

// Looks the channel up by name on each call and holds it only weakly, so the phase does not keep a
// destroyed channel alive. The result may be null; a caller's shared_ptr keeps the channel alive
// while it is in use.
std::shared_ptr<pf::NetworkChannel> ProcedureGame::CurNetworkChannel() {
  std::shared_ptr<pf::NetworkChannel> channel = m_kNetworkChannel.lock();
  pf::NetworkComponent* network = GameEntry::Network();
  if (network == nullptr) return nullptr;
  // A destroyed channel is forgotten; a new one of the name is looked up.
  std::shared_ptr<pf::NetworkChannel> current = network->GetNetworkChannel(std::string(GameDef::CONNECT_CHANNEL));
  if (channel != current) m_kNetworkChannel = current;
  return current;
}

// --- phase steps ------------------------------------------------------------------------------

void ProcedureGame::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // Raised on entry and again on leaving, so a load answer carrying an older number is recognised
  // as stale.
  ++m_iEntry;
  if (GameReportComponent* report = GameEntry::EventReportComp()) report->Report(GameStatus::ENTER_GAME);
  pf::Log::Debug("游戏流程");
  procedureOwner = &owner;

  m_kSubscriptions.clear();
  if (pf::EventComponent* bus = GameEntry::Event()) {
    // Each id must stand beside the handler for its own event type, because the handlers cast
    // their argument without a check.
    const std::pair<int, pf::EventHandler> items[] = {
        {pf::OpenUIFormSuccessEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnOpenUIFormSuccess>(this)},
        {BattleReportPlayEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnBattleReportPlay>(this)},
        {pf::UnloadSceneSuccessEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnUnloadSceneSuccess>(this)},
        {pf::NetworkClosedEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnNetworkClosed>(this)},
        {pf::NetworkConnectedEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnNetworkConnected>(this)},
        {pf::NetworkErrorEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnNetworkError>(this)},
        {NetworkStopEventArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnNetworkStop>(this)},
        {NetworkLoginArgs::EventId, pf::EventHandler::Of<&ProcedureGame::OnLogin>(this)},
    };
    for (const auto& [id, handler] : items) m_kSubscriptions.emplace_back(*bus, id, handler);
  }

  needtips = false;
  // Entering with the connection already lost brings no close event, so the first attempt is made
  // due now and the next update starts it.
  if (std::shared_ptr<pf::NetworkChannel> channel = CurNetworkChannel(); channel != nullptr && !channel->Connected()) {
    m_eConnectStatus = ConnectStatus::CS_NOT_CONNECT;
    m_iAutoReconnectCount = 0;
    m_fReadyToReconnectTime = ProcessTime();
  }
  Common::SetShadowsMaxDistance(GameDef::GameShadowDistance, true);
  BuildMap();
  ProcedureServices::Call(Hooks().SubScenesInit);
  DoString("UIManager:GetInstance():ShowRecordUI()");
  DoString("AudioManager:GetInstance():InitEvent()");
  if (pf::SoundComponent* sound = GameEntry::Sound(); sound != nullptr && sound->HasSoundGroup("BGM")) {
    sound->PlaySound(MapBgm, "BGM");
  }
}

void ProcedureGame::OnUpdate(pf::ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
  ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
  // Runs even while the map is still loading or has failed to load, since the connection does not
  // depend on it.
  UpdateReconnect();
  // The scene unload destroys the map while the phase is still current.
  if (ground != nullptr) ProcedureServices::Call(Hooks().MapUpdate, *this);
  // Tested again because the map update just before may have led to the map being destroyed.
  if (ground != nullptr) ProcedureServices::Call(Hooks().GameSceneUpdate);
  UpdateDeveloperKeys();
}

void ProcedureGame::OnLeave(pf::ProcedureOwner& owner, bool isShutdown) {
  ForgetHits();
  // Handlers go before the teardown below, so that no event reaches a half-dismantled phase.
  m_kSubscriptions.clear();
  const ProcedureServices::Hooks& hooks = Hooks();
  ProcedureServices::Call(hooks.SubScenesDispose);
  ProcedureServices::Call(hooks.GameSceneDispose);
  ProcedureServices::Call(hooks.CameraUnInit);
  pf::TweenManager::Instance().KillAll(true);
  ResetReconnect();
  m_kNetworkChannel.reset();
  // Answers of this entry's map loads are dropped from now on.
  ++m_iEntry;
  // Frees files that had arrived while others were still pending.
  m_kMapFiles = {};
  // Set by DecideAfterClose just before it goes back to login. The notice waits until here so that
  // it opens after the map has been taken down, and is dropped when the whole program is ending.
  if (needtips && !isShutdown) {
    needtips = false;
    UIHelper::ShowDialog("CADPA_time_alter", std::nullopt, nullptr, std::nullopt, "window_btn_confirm", std::nullopt,
                         ProcessEnableType::DISABLE_CANCEL, true, false, "");
  }
  ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureGame::UpdateDeveloperKeys() {
  // Developer builds only: otherwise any keyboard could leave the map.
  pf::BaseComponent* base = GameEntry::Base();
  if (base == nullptr || !base->NeedGM()) return;
  if (!pf::Input::GetKey(pf::KeyCode::LeftAlt)) return;
  if (pf::Input::GetKey(pf::KeyCode::B)) Fire(this, ShowLoadingSceneArgs::Create("battle", "battle", 0, 0, "game", 0));
  if (pf::Input::GetKey(pf::KeyCode::E)) UT_Helper::BackToLogin();
}

// --- the map ----------------------------------------------------------------------------------

void ProcedureGame::BuildMap() {
  m_bMapFailShown = false;
  const ProcedureServices::Hooks& hooks = Hooks();
  // A map placed in the scene has priority and needs no files, so the phase is ready before
  // OnEnter returns.
  std::shared_ptr<Ground> sceneMap = hooks.MapFromScene ? hooks.MapFromScene() : nullptr;
  if (sceneMap != nullptr) {
    m_scenename = "Game";
    // A map kept from an earlier entry wins over the one just found.
    if (ground == nullptr) ground = std::move(sceneMap);
    MapReady(30, true);
    return;
  }
  m_scenename = "SeasonScene";
  // Empty slots mean not yet arrived; leftovers would let OnMapFileLoaded finish too early.
  m_kMapFiles = {};
  QueuedResourceComponent* resource = GameEntry::Resource();
  if (resource == nullptr) {
    pf::Log::Error("[ProcedureGame] No resource service: the map files are not loaded.");
    ShowMapLoadFailed();
    return;
  }
  // The loads are independent and may answer in any order, so each callback carries the slot it
  // fills.
  for (size_t order = 0; order < kMapFiles.size(); ++order) {
    // Copied so that the callbacks compare the number of this entry with the counter as it stands
    // when the answer comes.
    const int entry = m_iEntry;
    LoadAssetCallbacks callbacks;
    callbacks.LoadAssetSuccessCallback = [this, order, entry](const std::string&, pf::Object* asset, float,
                                                              const std::any&) {
      if (entry != m_iEntry) return;
      // Gives null for a missing asset as well as for one of another type.
      auto* text = dynamic_cast<pf::TextAsset*>(asset);
      if (text == nullptr) {
        OnMapFileFailed(order, "not a text asset");
        return;
      }
      OnMapFileLoaded(order, text->text());
    };
    callbacks.LoadAssetFailureCallback = [this, order, entry](const std::string&, LoadResourceStatus,
                                                              const std::string& error, const std::any&) {
      if (entry == m_iEntry) OnMapFileFailed(order, error);
    };
    resource->LoadAsset(std::string(kMapFiles[order]), &pf::AssetType::Of<pf::TextAsset>(), 0, callbacks);
  }
}

// Called once per arrived file; the call that fills the last slot builds the map. A failed file
// leaves its slot empty, so the map is not built in that entry.
void ProcedureGame::OnMapFileLoaded(size_t slot, std::string bytes) {
  m_kMapFiles[slot] = std::move(bytes);
  // Tests whether the slot is set, not its length: an empty file still counts as arrived.
  for (const auto& file : m_kMapFiles) {
    if (!file) return;
  }
  if (ground != nullptr) {
    // An entry that finds the map keeps it; the scene and the view start on it as on a new one.
    m_kMapFiles = {};
    MapReady(0, false);
    return;
  }
  const ProcedureServices::Hooks& hooks = Hooks();
  // Without this hook ground stays null and the failure path below is taken.
  if (hooks.MapFromFiles) {
    // The factory takes the world before the roads, the reverse of their slot numbers; all four
    // are strings, so a swap would compile unnoticed.
    ground = hooks.MapFromFiles(*m_kMapFiles[kWorld], *m_kMapFiles[kRoads], *m_kMapFiles[kRanges],
                                *m_kMapFiles[kBorders]);
  }
  m_kMapFiles = {};
  if (ground == nullptr) {
    // The factory has named the file it refused.
    pf::Log::Error("[ProcedureGame] The map files gave no map.");
    ShowMapLoadFailed();
    return;
  }
  MapReady(0, false);
}

void ProcedureGame::OnMapFileFailed(size_t slot, const std::string& error) {
  pf::Log::Error(pf::Cat("[ProcedureGame] Can not load the map file '", kMapFiles[slot], "': ", error));
  ShowMapLoadFailed();
}

// Last step of both map routes. Camera and scene are set up before the events go out, so
// login_done is not sent until there is a scene to receive what follows. backToMain is true only
// for a map found in the scene.
void ProcedureGame::MapReady(int yaw, bool backToMain) {
  const ProcedureServices::Hooks& hooks = Hooks();
  ProcedureServices::Call(hooks.CameraInit, yaw);
  ProcedureServices::Call(hooks.GameSceneInit, *this);
  if (backToMain) Fire(this, BackToMainUI::Create());
  Fire(this, NetworkSendEventArgs::Create("login_done", {}));
  Fire(this, SeasonSceneDoneArgs::Create());
}

void ProcedureGame::ShowMapLoadFailed() {
  // One dialog per entry, whichever file failed.
  if (m_bMapFailShown) return;
  // Cleared by BuildMap, so a new entry can show the dialog again. Any answer to it leads back to
  // login.
  m_bMapFailShown = true;
  UIHelper::ShowDialog("map_load_failed", std::nullopt, [](bool) { UT_Helper::BackToLogin(); }, std::nullopt,
                       "reconnect_btn_return", std::nullopt, ProcessEnableType::DISABLE_CANCEL, true, false, "");
}

// From here OnUpdate skips the map steps, and a later BuildMap has to obtain a new map.
void ProcedureGame::DestroyGround() { ground.reset(); }

void ProcedureGame::ChangeToUpdate() {
  if (procedureOwner != nullptr) procedureOwner->ChangeState<ProcedureUpdate>();
}

void ProcedureGame::ChangeToLaunch() {
  if (procedureOwner != nullptr) procedureOwner->ChangeState<ProcedureLaunch>();
}

// Exactly one finger: two, as in a pinch, do not count as touching.
bool ProcedureGame::IsTouching() const { return _activeInput && pf::Input::touchCount() == 1; }

void ProcedureGame::ForgetHits() {
  hitObj.Reset();
  pointerDown = {};
  HitTiled.Reset();
  HitTiledTrue.Reset();
}

// --- the cell panel ---------------------------------------------------------------------------

void ProcedureGame::OpenTiledUI() { ProcedureServices::Call(Hooks().OpenTiledUI, *this); }

void ProcedureGame::OpenTiledUIByPos(int x, int y) { ProcedureServices::Call(Hooks().OpenTiledUIByPos, *this, x, y); }

void ProcedureGame::CloseTiledUI() {
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr || tiledUIFormId <= 0) return;
  // The panel may be open or still loading. Its id is not cleared, so a second call relies on this
  // test to do nothing.
  if (ui->HasUIForm(tiledUIFormId) || ui->IsLoadingUIForm(tiledUIFormId)) ui->CloseUIForm(tiledUIFormId);
}

// --- events -----------------------------------------------------------------------------------

void ProcedureGame::OnOpenUIFormSuccess(void*, pf::BaseEventArgs&) {}

void ProcedureGame::OnBattleReportPlay(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<BattleReportPlayEventArgs&>(args);
  if (procedureOwner != nullptr) {
    MainPlayer* player = MainPlayer::Instance();
    // Player and report are left with the phase owner, where a later phase can read them, before
    // the change of scene is asked for. Without a player the id is 0.
    procedureOwner->SetData<int64_t>("playerId", player != nullptr ? player->id : 0);
    procedureOwner->SetData<std::string>("battle_report", e.Report());
  }
  Fire(this, ShowLoadingSceneArgs::Create("battle", "battle", e.TileType(), e.SkyType(), "game", e.TileId()));
}

void ProcedureGame::OnUnloadSceneSuccess(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<pf::UnloadSceneSuccessEventArgs&>(args);
  // Unloading some other scene leaves the map alone.
  if (pf::SceneComponent::GetSceneName(e.SceneAssetName()) == SceneName()) DestroyGround();
}

// Just notes the codes. What to do about them is decided when the channel reports its closing.
void ProcedureGame::OnNetworkError(void*, pf::BaseEventArgs& args) {
  if (!IsGameChannel<pf::NetworkErrorEventArgs>(args)) return;
  auto& e = static_cast<pf::NetworkErrorEventArgs&>(args);
  m_eSocketErrorCode = e.SocketErrorCode();
  m_eNetworkErrorCode = e.ErrorCode();
}

void ProcedureGame::OnNetworkStop(void*, pf::BaseEventArgs& args) {
  // Stored before Close, because the close handler reads it to choose what the player is told.
  m_kConnectStopReason = static_cast<NetworkStopEventArgs&>(args).Reason();
  if (std::shared_ptr<pf::NetworkChannel> channel = CurNetworkChannel()) channel->Close();
}

void ProcedureGame::OnNetworkClosed(void*, pf::BaseEventArgs& args) {
  if (!IsGameChannel<pf::NetworkClosedEventArgs>(args)) return;
  // Set before deciding, since UpdateReconnect starts an attempt only from this state.
  m_eConnectStatus = ConnectStatus::CS_NOT_CONNECT;
  pf::Log::Info(pf::Cat("<color=yellow>OnNetworkClose SocketErrorCode:", SocketErrorName(m_eSocketErrorCode),
                        "  server stop reason:", m_kConnectStopReason, "</color>"));
  DecideAfterClose();
}

void ProcedureGame::OnNetworkConnected(void*, pf::BaseEventArgs& args) {
  if (!IsGameChannel<pf::NetworkConnectedEventArgs>(args)) return;
  // Clears the old reason and error codes first; otherwise the next close would be judged by this
  // one's.
  ResetReconnect();
  AccountManager::Instance()->Login(true);
}

void ProcedureGame::OnLogin(void*, pf::BaseEventArgs& args) {
  // A login answer can arrive while another phase is current; that phase has to deal with it.
  if (procedureOwner == nullptr || procedureOwner->CurrentState() != this) return;
  auto& e = static_cast<NetworkLoginArgs&>(args);
  const ProcedureServices::Hooks& hooks = Hooks();
  // The old troop entities leave the map before the player takes over the new login data.
  ProcedureServices::Call(hooks.GameSceneClearAllTroopEntity);
  DoString("UIHelper.HideWaiting()");
  MainPlayer::OnLogin(e.Data());
  ProcedureLaunch::ApplyLoginClock(e.Data());
  ProcedureServices::Call(hooks.CameraResetAfterLogin);
  ProcedureServices::Call(hooks.QualityInit);
}

// --- reconnection -----------------------------------------------------------------------------

void ProcedureGame::ResetReconnect() {
  m_eConnectStatus = ConnectStatus::CS_CONNECTED;
  // Zero stands for no attempt planned.
  m_fReadyToReconnectTime = 0;
  m_iAutoReconnectCount = 0;
  m_kConnectStopReason.clear();
  m_eSocketErrorCode = 0;
  m_eNetworkErrorCode = pf::NetworkErrorCode::Unknown;
}

// The order of the tests is the priority: a reason given by the server comes first, then the
// socket error, and an automatic attempt only when neither explains the close. A reason that is
// not recognised still ends in a dialog with retry.
void ProcedureGame::DecideAfterClose() {
  const std::string& reason = m_kConnectStopReason;
  if (reason == GameDef::STOP_REASON_CLOSE) {
    ShowReconnectDialog("reconnect_window_link_fail", false);
  } else if (reason == GameDef::STOP_REASON_REPEATED_LOGIN) {
    ShowReconnectDialog("reconnect_window_log_otherarea", false);
  } else if (reason == GameDef::STOP_REASON_ANTI) {
    // Must come before BackToLogin, because OnLeave reads the flag.
    needtips = true;
    UT_Helper::BackToLogin();
  } else if (reason == GameDef::STOP_REASON_TIMEOUT) {
    ShowReconnectDialog("reconnect_window_network_unstable", true);
  } else if (!reason.empty()) {
    ShowReconnectDialog("reconnect_window_link_cannot", true);
  } else if (m_eSocketErrorCode == kNetworkUnreachable ||
             (m_eSocketErrorCode == kNetworkDown && m_eNetworkErrorCode != pf::NetworkErrorCode::ReceiveError)) {
    // Network down together with ReceiveError does not end here but goes on to the tests below.
    ShowReconnectDialog("reconnect_window_network_unavailability", false);
  } else if (m_eSocketErrorCode == kTimedOut) {
    ShowReconnectDialog("reconnect_window_network_unstable", true);
  } else if (m_iAutoReconnectCount >= MAX_AUTO_RECONNECT_COUNT) {
    // The automatic attempts are used up: the player chooses, instead of waiting for ever.
    ShowReconnectDialog("reconnect_window_link_cannot", true);
  } else {
    // With a count of 0 the attempt is due now; from 1 on it waits AUTO_RECONNECT_INTERVAL, so a
    // dead server is not called in a tight loop.
    ScheduleReconnect(ProcessTime() + (m_iAutoReconnectCount > 0 ? AUTO_RECONNECT_INTERVAL : 0.0f));
  }
}

// Called on each update. Does nothing once the attempts are used up, when no time is set or when
// the channel is connected.
void ProcedureGame::UpdateReconnect() {
  if (m_iAutoReconnectCount >= MAX_AUTO_RECONNECT_COUNT || m_fReadyToReconnectTime <= 0) return;
  std::shared_ptr<pf::NetworkChannel> channel = CurNetworkChannel();
  if (channel == nullptr || channel->Connected()) return;
  const float now = ProcessTime();
  if (m_eConnectStatus == ConnectStatus::CS_NOT_CONNECT && now >= m_fReadyToReconnectTime) {
    Reconnect();
  } else if (m_eConnectStatus == ConnectStatus::CS_CONNECTING && now > m_fReadyToReconnectTime + SOCKET_TIMEOUT) {
    pf::Log::Debug("[ProcedureGame._updateReconnect] Connect time out.");
    // Set before Close, so that with no stop reason stored DecideAfterClose takes the timed-out
    // branch and offers a retry. The limit runs from the planned time, not from the moment of
    // connecting.
    m_eSocketErrorCode = kTimedOut;
    channel->Close();
  }
}

void ProcedureGame::Reconnect() {
  std::optional<ServerInfo> server = AccountManager::Instance()->GetLastServerData();
  // Returns with state and count untouched, so a later update tries again and no attempt is spent.
  if (!server) return;
  std::shared_ptr<pf::NetworkChannel> channel = CurNetworkChannel();
  if (channel == nullptr) return;
  // The channel takes an address or a host name, which it resolves on its worker.
  channel->Connect(server->ip, server->port);
  // Moves UpdateReconnect from starting attempts to watching for the timeout.
  m_eConnectStatus = ConnectStatus::CS_CONNECTING;
  ++m_iAutoReconnectCount;
  DoString("UIHelper.ShowWaiting('',true)");
  pf::Log::Info(pf::Cat("Try to reconnect login:", server->ip, " port:", server->port, " ,times:",
                        m_iAutoReconnectCount));
}

void ProcedureGame::ShowReconnectDialog(const std::string& contentKey, bool withRetry) {
  pf::UIComponent* ui = GameEntry::UI();
  if (m_iDialogID > 0 && ui != nullptr) {
    // A dialog already on screen stays as it is; a second close does not stack another on top or
    // change its text.
    if (pf::UIFormLogic* dialog = ui->GetUIForm(m_iDialogID); dialog != nullptr && dialog->Visible()) return;
  }
  // Stops automatic attempts while the player is deciding.
  m_fReadyToReconnectTime = 0;
  std::function<void(bool)> answer;
  if (withRetry) {
    answer = [this](bool retry) {
      if (retry) {
        // A retry by hand gives back the full number of automatic attempts; without this
        // UpdateReconnect would refuse at once after they had run out.
        m_iAutoReconnectCount = 0;
        ScheduleReconnect(ProcessTime());
      } else {
        UT_Helper::BackToLogin();
      }
    };
  } else {
    answer = [](bool confirm) {
      if (confirm) UT_Helper::BackToLogin();
    };
  }
  // The id is kept for the visibility test above. With retry both buttons work, the second one
  // returning to login; without it there is a single button.
  m_iDialogID = UIHelper::ShowDialog(contentKey, std::nullopt, std::move(answer), std::nullopt,
                                     withRetry ? "reconnect_btn_retry" : "reconnect_btn_return",
                                     withRetry ? std::optional<std::string>("reconnect_btn_return") : std::nullopt,
                                     withRetry ? ProcessEnableType::ENABLE_BOTH : ProcessEnableType::DISABLE_CANCEL,
                                     true, false, "");
}

}  // namespace hm
