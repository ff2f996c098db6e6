#pragma once
// The login screen and the "login" reply: the reply builds the player model and sets the
// server clock; an unknown age opens the real-name form, a known one requests the season scene.
#include <nlohmann/json.hpp>

#include "link/procedure/ProcedureBase.h"

namespace pf {
class BaseEventArgs;
}

namespace hm {

class ProcedureLaunch : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureLaunch"; }
  static constexpr const char* LoginAsset = "Assets/GameMain/UI/Prefabs/Login.prefab";
  static constexpr const char* RealNameAsset = "Assets/GameMain/UI/Prefabs/RealNameAuthentication.prefab";
  static constexpr const char* LoadingBgm = "Assets/Art/Sound/Music/BGM_loading_1.wav";
  static constexpr const char* CloudEffectAsset = "Assets/Art/VFX/Prefab/UI/FX_UI_kaichang_yun.prefab";

  void OnLogin(void* sender, pf::BaseEventArgs& e);
  void OnNetworkConnected(void* sender, pf::BaseEventArgs& e);
  void OnOpenUIFormSuccess(void* sender, pf::BaseEventArgs& e);

  int LoginUIFormId() const { return loginUIFormId; }
  // The server clock and the join time from a "login" reply's "now_time" and "join_server_ts"
  // (integers, or texts parsed; 0 when missing).
  static void ApplyLoginClock(const nlohmann::ordered_json& data);

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
  void OnUpdate(pf::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) override;

 private:
  void Subscribe(bool on);

  pf::ProcedureOwner* procedureOwner = nullptr;
  int loginUIFormId = 0;
};

}  // namespace hm
