#pragma once
// The trial (tower-climb) scene: replays of battle reports and the jump to the boss tile.
#include <string>

#include "link/procedure/ProcedureBase.h"

namespace pf {
class BaseEventArgs;
}

namespace hm {

class ProcedureTrial : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureTrial"; }
  std::string SceneName() const override;

  void OnBattleReportPlay(void* sender, pf::BaseEventArgs& e);
  void OnTrialJumpBoss(void* sender, pf::BaseEventArgs& e);
  void OnTrialJumpTiled(void* sender, pf::BaseEventArgs& e);

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
  void OnUpdate(pf::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) override;

 private:
  void Subscribe(bool on);

  pf::ProcedureOwner* procedureOwner = nullptr;
};

}  // namespace hm
