#pragma once
// Shows the update screen, which checks content, boots Lua and the tables, then calls
// EnterLaunch. Entered at start and again after every return to the login screen.
#include "link/procedure/ProcedureBase.h"

namespace hm {

class ProcedureUpdate : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureUpdate"; }
  static constexpr const char* UpdateTipsAsset = "Assets/GameMain/UI/Prefabs/UpdateTips.prefab";

  // Every table is in: on to the loading phase.
  void EnterLaunch();

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
  void OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) override;

 private:
  pf::ProcedureOwner* m_procedureOwner = nullptr;
  int loginUIFormId = 0;
};

}  // namespace hm
