/*
 * Shows a tied troop beside its record position and picks one of two tie triggers from the side it
 * stands on. Entry only chooses the trigger; an update with a later clock sets it, and leaving
 * resets it and puts the troop back on the record position.
 */
#include "worldmap/troops/TroopBattkeTieState.h"

#include <limits>
#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/core/Transform.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

void TroopBattkeTieState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopBattkeTieState::OnEnter(TroopFsm& fsm) {
  const double now = RealNow();
  lastMoveTime = now;
  actiontime = now;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  owner->ResetAnimator(std::string(GameDef::MapIdle));
  pf::Transform* t = owner->transform();
  pf::Vec3 recordPosition = t->localPosition();
  if (const std::shared_ptr<TroopData>& info = owner->TroopInfo()) {
    recordPosition = info->Position();
    t->SetLocalRotation(info->Rotation());
    t->SetLocalPosition(recordPosition + info->offsetPosition);
  }
  // The transform already holds the shifted position, so the sign of the angle tells on which side
  // of the record position the offset put the troop. Measuring before the move would lose the
  // offset.
  const float a = UT_Helper::GetAngle(t->localPosition(), recordPosition, t->forward());
  actionname = std::string(a >= 0 ? GameDef::BattleTie1 : GameDef::BattleTie2);
}

void TroopBattkeTieState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  if (RealNow() > actiontime) {
    owner->SetAnimator(actionname);
    // The clock cannot exceed the largest double, so the trigger is not set again until the next
    // entry.
    actiontime = std::numeric_limits<double>::max();
  }
  const TroopStatus status = owner->Status();
  if (status != TroopStatus::BattleTie && status != TroopStatus::DefenceTie) ChangeState<TroopIdleState>(fsm);
}

void TroopBattkeTieState::OnLeave(TroopFsm& fsm, bool isShutdown) {
  (void)isShutdown;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  if (const std::shared_ptr<TroopData>& info = owner->TroopInfo()) owner->transform()->SetLocalPosition(info->Position());
  owner->ResetAnimator(actionname);
}

void TroopBattkeTieState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
