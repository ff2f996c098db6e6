#include "worldmap/troops/TroopEscapeState.h"

namespace hm {

void TroopEscapeState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopEscapeState::OnEnter(TroopFsm& fsm) { (void)fsm; }

void TroopEscapeState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
}

void TroopEscapeState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopEscapeState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

void TroopEscapeState::OnMapSelectTroop(TroopFsm& fsm, bool isselectme) { (void)fsm, (void)isselectme; }

}  // namespace hm
