/*
 * Keeps a pet entity beside its troop and passes animation triggers to its model. OnShow takes the
 * record, through which the troop is found, and places the pet at once; OnUpdate then eases it
 * towards a place recomputed from the troop's heading. Each placement is written back to the
 * record, so node and record agree.
 */
#include "worldmap/troops/TroopPetLogic.h"

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Animator.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

void TroopPetLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (node() != nullptr) _animator = node()->GetComponentInChildren<pf::Animator>(true);
}

pf::Transform* TroopPetLogic::TroopTransform() const {
  TroopLogic* troop = petData ? petData->Target<TroopLogic>() : nullptr;
  return troop != nullptr ? troop->transform() : nullptr;
}

pf::Vec3 TroopPetLogic::PlaceOffset(const pf::Transform& troop) const {
  pf::Vec3 forward = troop.forward();
  // A heading of almost no length becomes zero, leaving the pet straight above the troop at
  // pethigh.
  forward = forward.magnitude() <= 1e-5f ? pf::Vec3::zero() : forward.normalized();
  pf::Vec3 offset = pf::Quat::AngleAxis(arcAngle, pf::Vec3::up()) * (forward * distance);
  // Height is set after the turn, so a tilted troop does not raise or lower the pet. With the
  // defaults the place is 1.5 units away, turned 180.4 degrees, so almost directly behind and 0.5
  // up.
  offset.y = pethigh;
  return offset;
}

void TroopPetLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  petData = std::dynamic_pointer_cast<TroopPetData>(entityData);
  // Shown at the icon level: marked soft-hidden where it stands, placed at the next soft show.
  SoftShow = TroopLogic::ShowsModels();
  if (!petData) return;
  pf::Transform* troop = TroopTransform();
  if (SoftShow && troop != nullptr) {
    _offset = PlaceOffset(*troop);
    const pf::Vec3 place = troop->position() + _offset;
    petData->SetPosition(place);
    transform()->SetPosition(place);
  }
  // Plays the trigger the record holds, which covers one requested before the model was shown.
  SetAnimator(petData->AnimationName());
}

void TroopPetLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  if (!petData || !SoftShow) return;
  TroopLogic* owner = petData->Target<TroopLogic>();
  // While the troop is hidden the pet stays where it is.
  if (owner == nullptr || !owner->Visible()) return;
  pf::Transform* troop = owner->transform();
  pf::Transform* self = transform();
  const pf::Vec3 troopPos = troop->position();
  // Beyond 3 units with the default distance the pet jumps and does not glide. It uses the offset
  // of the last placement; the next frame recomputes it. The resting place is about 1.58 units
  // away, so it never triggers this by itself.
  if (pf::Vec3::Distance(self->position(), troopPos) > 2 * distance) {
    self->SetPosition(troopPos + _offset);
    petData->SetPosition(self->position());
    return;
  }
  _offset = PlaceOffset(*troop);
  self->SetPosition(pf::Vec3::Slerp(self->position(), troopPos + _offset, kMoveFactor));
  self->SetRotation(pf::Quat::Slerp(self->rotation(), troop->rotation(), kTurnFactor));
  petData->SetPosition(self->position());
}

void TroopPetLogic::SetAnimator(const std::string& name) {
  if (pf::Animator* a = _animator.Get()) a->SetTrigger(name);
  if (petData) petData->SetAnmation(name);
}

void TroopPetLogic::ResetAnimator(const std::string& name) {
  // The name kept in the record is left as it is.
  if (pf::Animator* a = _animator.Get()) a->ResetTrigger(name);
}

}  // namespace hm
