#include "worldmap/troops/TroopAlertState.h"

namespace hm {

void TroopAlertState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopAlertState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopAlertState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopAlertState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopAlertState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
