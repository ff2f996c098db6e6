#pragma once
// The world-map phase: it owns the season map, turns taps into selections (through the world
// map's ProcedureGameMap), watches the game channel and reconnects after a loss, and turns a
// battle-report replay into a change to the battle scene. Others fetch it from the phase
// service and read ground and the selection members.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/network/ConnectStatus.h"
#include "link/procedure/ProcedureBase.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"
#include "platform/network/NetworkErrorCode.h"

namespace pf {
class BaseEventArgs;
class NetworkChannel;
class Object;
class Transform;
}  // namespace pf

namespace hm {

class Ground;
class Tiled;

class ProcedureGame : public ProcedureBase {
 public:
  // The longest tap and the longest connect attempt, in seconds.
  static constexpr float clickInvoke = 0.2f;
  static constexpr float SOCKET_TIMEOUT = 15.0f;
  static constexpr float AUTO_RECONNECT_INTERVAL = 5.0f;
  static constexpr int MAX_AUTO_RECONNECT_COUNT = 3;
  // Socket errors the decision after a close looks at.
  static constexpr int kNetworkDown = 10050;
  static constexpr int kNetworkUnreachable = 10051;
  static constexpr int kTimedOut = 10060;

  // The map files in load order: roads, world cells, mountain ranges, city borders.
  static constexpr std::array<std::string_view, 4> kMapFiles = {
      "Assets/WorldMapEditor/ConfigData/RoadData/RoadS1.bytes",
      "Assets/WorldMapEditor/ConfigData/Data/World_S1_Client.bytes",
      "Assets/WorldMapEditor/ConfigData/MountainCurve/Curve_World_S1.bytes",
      "Assets/WorldMapEditor/ConfigData/CityBorderData/CityBorder_World_S1.bytes",
  };
  static constexpr const char* TiledUIFormAsset = "Assets/GameMain/UI/Prefabs/TiledUIForm.prefab";
  static constexpr const char* TroopUIFormAsset = "Assets/GameMain/UI/Prefabs/TroopUIForm.prefab";
  static constexpr const char* MapBgm = "Assets/Art/Sound/Music/Bgm_Map_01.ogg";

  const char* Name() const override { return "ProcedureGame"; }
  std::string SceneName() const override { return m_scenename; }

  // --- what others call -----------------------------------------------------------------------
  // Opens or refreshes the cell panel for HitTiled; selects the cell at (x, y) and opens its
  // panel. Through the world map's hooks; nothing without them.
  void OpenTiledUI();
  void OpenTiledUIByPos(int x, int y);
  // Closes the cell panel form tiledUIFormId when it is open or still loading.
  void CloseTiledUI();
  // Destroys the map at once (its cells with it) and forgets it.
  void DestroyGround();
  void ChangeToUpdate();
  void ChangeToLaunch();
  void ResetMouseDownStartTime() { mouseDownStartTime = 0; }
  // A touch began on the map and exactly one touch is down.
  bool IsTouching() const;
  int TiledUIFormId() const { return tiledUIFormId; }
  void SetTiledUIFormId(int id) { tiledUIFormId = id; }
  // The game channel, looked up when not kept yet.
  std::shared_ptr<pf::NetworkChannel> CurNetworkChannel();

  // --- event handlers -------------------------------------------------------------------------
  void OnOpenUIFormSuccess(void* sender, pf::BaseEventArgs& e);
  void OnBattleReportPlay(void* sender, pf::BaseEventArgs& e);
  void OnUnloadSceneSuccess(void* sender, pf::BaseEventArgs& e);
  void OnNetworkClosed(void* sender, pf::BaseEventArgs& e);
  void OnNetworkConnected(void* sender, pf::BaseEventArgs& e);
  void OnNetworkError(void* sender, pf::BaseEventArgs& e);
  void OnNetworkStop(void* sender, pf::BaseEventArgs& e);
  void OnLogin(void* sender, pf::BaseEventArgs& e);

  // --- fields ----------------------------------------------------------------------------------
  pf::ProcedureOwner* procedureOwner = nullptr;
  int tiledUIFormId = 0;
  pf::Ref<pf::Transform> hitObj;
  pf::Vec2 pointerDown{};
  pf::Ref<Tiled> HitTiled;
  pf::Ref<Tiled> HitTiledTrue;
  pf::Ref<Tiled> LastHitTiled;
  float mouseDownStartTime = 0;
  float mousedowntime = 0;
  float dragDistance = 1;
  pf::Vec3 dragBeginPos{};
  // The map; owned here, destroyed when its scene unloads or on the teardown back to login.
  std::shared_ptr<Ground> ground;
  bool IsSingleTroopSelect = false;
  bool _activeInput = false;

  // --- reconnection state (read by tests and the dialogs) ------------------------------------
  ConnectStatus ConnectState() const { return m_eConnectStatus; }
  float ReadyToReconnectTime() const { return m_fReadyToReconnectTime; }
  int AutoReconnectCount() const { return m_iAutoReconnectCount; }
  const std::string& ConnectStopReason() const { return m_kConnectStopReason; }
  int SocketErrorCode() const { return m_eSocketErrorCode; }
  pf::NetworkErrorCode NetworkErrorCode() const { return m_eNetworkErrorCode; }
  int DialogID() const { return m_iDialogID; }
  bool NeedTips() const { return needtips; }

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
  void OnUpdate(pf::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) override;

 private:
  void BuildMap();
  void OnMapFileLoaded(size_t slot, std::string bytes);
  void OnMapFileFailed(size_t slot, const std::string& error);
  void MapReady(int yaw, bool backToMain);
  void ShowMapLoadFailed();
  void ForgetHits();
  void ResetReconnect();
  void DecideAfterClose();
  void UpdateReconnect();
  void Reconnect();
  void ScheduleReconnect(float at) { m_fReadyToReconnectTime = at; }
  // Shows a reconnect dialog (retry/return when withRetry); nothing while the last one is
  // open and visible.
  void ShowReconnectDialog(const std::string& contentKey, bool withRetry);
  void UpdateDeveloperKeys();
  static float ProcessTime();

  std::string m_scenename = "Init";
  ConnectStatus m_eConnectStatus = ConnectStatus::CS_NOT_CONNECT;
  float m_fReadyToReconnectTime = 0;
  int m_iAutoReconnectCount = 0;
  // Kept weakly: the network service owns the channel and may destroy it.
  std::weak_ptr<pf::NetworkChannel> m_kNetworkChannel;
  std::string m_kConnectStopReason;
  bool needtips = false;
  int m_eSocketErrorCode = 0;
  pf::NetworkErrorCode m_eNetworkErrorCode = pf::NetworkErrorCode::Unknown;
  int m_iDialogID = 0;

  std::vector<pf::EventSubscription> m_kSubscriptions;
  // The map files' bytes as they arrive (in table order); cleared once the map is built.
  std::array<std::optional<std::string>, 4> m_kMapFiles;
  // Advanced on every entry and leave: answers of an earlier entry's loads are dropped.
  int m_iEntry = 0;
  bool m_bMapFailShown = false;
};

}  // namespace hm
