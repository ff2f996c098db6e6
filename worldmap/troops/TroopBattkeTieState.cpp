#include "worldmap/troops/TroopBattkeTieState.h"

namespace hm {

void TroopBattkeTieState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopBattkeTieState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopBattkeTieState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopBattkeTieState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopBattkeTieState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
