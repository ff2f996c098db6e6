#pragma once
// The resting state: plays "idle" and, each frame, moves on to the state the troop's status
// and canMove call for.
#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopIdleState : public TroopState {
 public:
  bool move = false;

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;
};

}  // namespace hm
