/*
 * Places an entity at its record's pose when shown and moves it to GameDef::HidePosition when it
 * is soft-hidden or parked.
 */
#include "foundation/entity/Entity.h"
#include "foundation/entity/ParkedEntity.h"

#include "foundation/definition/GameDef.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace hm {

void Entity::OnShow(const std::any& userData) {
  pf::EntityLogic::OnShow(userData);
  // The pointer form of any_cast returns null on a mismatch instead of throwing. The type must
  // match exactly: a std::shared_ptr<EffectData> has to be converted to the base pointer before it
  // goes into the any.
  const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
  if (data == nullptr || !*data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  entityData = *data;
  if (pf::Transform* t = transform()) {
    t->SetLocalPositionAndRotation(entityData->Position(), entityData->Rotation());
  }
}

void Entity::SoftHideOrShow(bool show) {
  SoftShow = show;
  pf::Transform* t = transform();
  if (t == nullptr) return;
  if (show) {
    // Without a record there is no position to return to, so the object stays where it is.
    if (entityData) t->SetLocalPosition(entityData->Position());
  } else {
    t->SetLocalPosition(GameDef::HidePosition);
  }
}

void ParkedEntity::InternalSetVisible(bool visible) {
  // Only hiding moves the object; becoming visible leaves its position to other code.
  if (visible) return;
  if (pf::Transform* t = transform()) t->SetLocalPosition(GameDef::HidePosition);
}

}  // namespace hm
