#include "worldmap/troops/TroopBattleState.h"

namespace hm {

void TroopBattleState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopBattleState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopBattleState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopBattleState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopBattleState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
