#pragma once
// Entrance phase: starts the publisher SDK and shows the splash and the start-up background.
#include "link/procedure/ProcedureBase.h"

namespace hm {

class ProcedureFlash : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureFlash"; }
  static constexpr const char* FlashUIAsset = "Assets/GameMain/UI/Prefabs/FlashUI.prefab";
  static constexpr const char* InitBGUIAsset = "Assets/GameMain/UI/Prefabs/InitBGUI.prefab";

  // The splash has run: on to the update phase.
  void EnterLaunch();

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
  void OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) override;

 private:
  pf::ProcedureOwner* m_procedureOwner = nullptr;
  int loginUIFormId = 0;
  int flashUI = 0;
};

}  // namespace hm
