/*
 * Plays one showing of a marker: it is placed at its data's position plus offset, then either
 * triggers its animation at once or, for a tie, leaves a trigger name and a due time for the
 * update to fire. A due time of float max means that nothing is pending.
 */
#include "worldmap/troops/TroopStateLogic.h"

#include <limits>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Animator.h"
#include "platform/framework/EntityComponent.h"

namespace hm {

void TroopStateLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (node() != nullptr) _animator = node()->GetComponentInChildren<pf::Animator>(true);
}

void TroopStateLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  const float now = TroopData::RealtimeSinceStartup();
  lastMoveTime = now;
  // A showing that is no tie returns early below, so a due time left from an earlier showing has
  // to be cleared here.
  actiontime = std::numeric_limits<float>::max();
  actionname.clear();
  petData = std::dynamic_pointer_cast<TroopStateData>(entityData);
  if (!petData) return;
  pf::Transform* t = transform();
  t->SetLocalPosition(petData->Position() + petData->offsetPosition);
  if (petData->Iswin() != kTie) {
    SetAnimator(std::string(GameDef::Battle));
    return;
  }
  const float a = UT_Helper::GetAngle(t->localPosition(), petData->Position(), t->forward());
  // An angle of 0 passes both tests and gets BattleTie1 with the delay. At now = 10, an angle of
  // -30 gives BattleTie2 at 10.7 and an angle of 30 gives BattleTie1 at 10.
  actiontime = a <= 0 ? now + kTieDelay : now;
  actionname = std::string(a >= 0 ? GameDef::BattleTie1 : GameDef::BattleTie2);
}

void TroopStateLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  if (!petData) return;
  const float now = TroopData::RealtimeSinceStartup();
  // Tested ahead of the trigger, so one still pending at the end time is dropped.
  if (now > petData->EndTime()) {
    if (pf::EntityComponent* entity = GameEntry::Entity()) entity->HideEntity(this);
    return;
  }
  if (now > actiontime) {
    SetAnimator(actionname);
    actiontime = std::numeric_limits<float>::max();
  }
}

void TroopStateLogic::SetAnimator(const std::string& name) {
  if (pf::Animator* a = _animator.Get()) a->SetTrigger(name);
}

void TroopStateLogic::ResetAnimator(const std::string& name) {
  if (pf::Animator* a = _animator.Get()) a->ResetTrigger(name);
}

}  // namespace hm
