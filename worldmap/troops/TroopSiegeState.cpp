#include "worldmap/troops/TroopSiegeState.h"

namespace hm {

void TroopSiegeState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopSiegeState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopSiegeState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopSiegeState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopSiegeState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
