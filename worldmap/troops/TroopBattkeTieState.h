#pragma once
// A tied battle: the tie trigger of the side of the cell the troop stands on, set once per
// entry; the state lasts while the status is a tie.
#include <string>

#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopBattkeTieState : public TroopState {
 public:
  const std::string& ActionName() const { return actionname; }

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;

 private:
  double lastMoveTime = 0;
  // Real time after which the tie trigger is set; the largest value once it is.
  double actiontime = 0;
  std::string actionname;
};

}  // namespace hm
