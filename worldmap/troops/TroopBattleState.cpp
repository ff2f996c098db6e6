/*
 * Plays the battle trigger with the troop turned and shifted as its record says, then returns to
 * the idle state. Leaving undoes both entry effects: the offset is taken off and the trigger is
 * reset.
 */
#include "worldmap/troops/TroopBattleState.h"

#include <string>

#include "foundation/definition/GameDef.h"
#include "platform/core/Transform.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

void TroopBattleState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopBattleState::OnEnter(TroopFsm& fsm) {
  lastMoveTime = RealNow();
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  owner->SetAnimator(std::string(GameDef::Battle));
  if (const std::shared_ptr<TroopData>& info = owner->TroopInfo()) {
    owner->transform()->SetLocalRotation(info->Rotation());
    owner->transform()->SetLocalPosition(info->Position() + info->offsetPosition);
  }
}

void TroopBattleState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  const double shown = GameDef::Interval[static_cast<size_t>(TroopStatus::Battle)];
  // Both conditions must hold. A battle whose status changes right after entry is still shown for
  // the full interval, and one whose status stays Battle goes on past it.
  if (RealNow() - lastMoveTime >= shown && owner->Status() != TroopStatus::Battle) ChangeState<TroopIdleState>(fsm);
}

void TroopBattleState::OnLeave(TroopFsm& fsm, bool isShutdown) {
  (void)isShutdown;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  if (const std::shared_ptr<TroopData>& info = owner->TroopInfo()) owner->transform()->SetLocalPosition(info->Position());
  owner->ResetAnimator(std::string(GameDef::Battle));
}

void TroopBattleState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
