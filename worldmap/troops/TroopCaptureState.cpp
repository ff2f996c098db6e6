#include "worldmap/troops/TroopCaptureState.h"

namespace hm {

void TroopCaptureState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopCaptureState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopCaptureState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopCaptureState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopCaptureState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
