/*
 * Plays the garrison animation while the status is Defend and hands other statuses to the idle
 * state, which picks the state to follow. Entry and alert write the same time field, so each alert
 * restarts the wait.
 */
#include "worldmap/troops/TroopAlertState.h"

#include <string>

#include "foundation/definition/GameDef.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

void TroopAlertState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopAlertState::OnEnter(TroopFsm& fsm) {
  m_lastPlayTime = ServerUnix();
  if (TroopLogic* owner = fsm.Owner()) owner->SetAnimator(std::string(GameDef::MapAlertIdle));
}

void TroopAlertState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  if (owner->Status() != TroopStatus::Defend) {
    ChangeState<TroopIdleState>(fsm);
    return;
  }
  const int64_t now = ServerUnix();
  // The comparison is strict on whole seconds: after an entry at second 100 the first alert comes
  // at 121, not 120.
  if (now - m_lastPlayTime > kAlertSeconds) {
    owner->SetAnimator(std::string(GameDef::MapAlert));
    m_lastPlayTime = now;
  }
}

void TroopAlertState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopAlertState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
