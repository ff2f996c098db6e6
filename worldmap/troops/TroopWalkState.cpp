#include "worldmap/troops/TroopWalkState.h"

namespace hm {

void TroopWalkState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopWalkState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopWalkState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopWalkState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopWalkState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

void TroopWalkState::OnMapSelectTroop(TroopFsm& fsm, bool isselectme) { (void)fsm, (void)isselectme; }

}  // namespace hm
