/*
 * Acts as the hub of the troop's states: the others return here when they end, and each update
 * picks the next one from the status and the ability to move. A status without a branch leaves the
 * troop resting.
 */
#include "worldmap/troops/TroopIdleState.h"

#include <string>

#include "foundation/definition/GameDef.h"
#include "worldmap/troops/TroopAlertState.h"
#include "worldmap/troops/TroopBattkeTieState.h"
#include "worldmap/troops/TroopBattleState.h"
#include "worldmap/troops/TroopCaptureState.h"
#include "worldmap/troops/TroopEscapeState.h"
#include "worldmap/troops/TroopLogic.h"
#include "worldmap/troops/TroopSiegeState.h"
#include "worldmap/troops/TroopWalkState.h"

namespace hm {

void TroopIdleState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopIdleState::OnEnter(TroopFsm& fsm) {
  if (TroopLogic* owner = fsm.Owner()) owner->SetAnimator(std::string(GameDef::MapIdle));
}

void TroopIdleState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  const TroopStatus status = owner->Status();
  // Movement is tested before the status. A troop with status Walk or Escape that cannot move
  // matches no branch below and stays idle until its movement is refreshed; this is how a finished
  // escape comes to rest.
  if (owner->CanMove() && status != TroopStatus::Escape) {
    ChangeState<TroopWalkState>(fsm);
  } else if (owner->CanMove()) {
    ChangeState<TroopEscapeState>(fsm);
  } else if (status == TroopStatus::Siege) {
    ChangeState<TroopSiegeState>(fsm);
  } else if (status == TroopStatus::Battle) {
    ChangeState<TroopBattleState>(fsm);
  } else if (status == TroopStatus::BattleTie || status == TroopStatus::DefenceTie) {
    ChangeState<TroopBattkeTieState>(fsm);
  } else if (status == TroopStatus::Defend) {
    ChangeState<TroopAlertState>(fsm);
  } else if (status == TroopStatus::Occupy) {
    ChangeState<TroopCaptureState>(fsm);
  }
}

void TroopIdleState::OnLeave(TroopFsm& fsm, bool isShutdown) {
  (void)isShutdown;
  // A pending idle trigger must not fire over the animation of the next state.
  if (TroopLogic* owner = fsm.Owner()) owner->ResetAnimator(std::string(GameDef::MapIdle));
}

void TroopIdleState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
