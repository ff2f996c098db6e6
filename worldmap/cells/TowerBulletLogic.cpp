/*
 * Carries a projectile from its show to its hit: OnShow takes the record and restarts the clock,
 * OnUpdate moves the node, and End plays the effect and hides the entity. m_data doubles as the
 * flag for a running flight, so once End has reset it further updates do nothing and the effect is
 * not repeated.
 */
#include "worldmap/cells/TowerBulletLogic.h"

#include <algorithm>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/ParticleSystem.h"
#include "worldmap/cells/BuildLogic.h"

namespace hm {

void TowerBulletLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (pf::Node* n = node()) {
    for (pf::ParticleSystem* ps : n->GetComponentsInChildren<pf::ParticleSystem>(true)) ps->Clear(false);
  }
}

void TowerBulletLogic::OnShow(const std::any& userData) {
  m_data.reset();
  timer = 0;
  Entity::OnShow(userData);
  if (!entityData) return;
  m_data = std::dynamic_pointer_cast<TowerBulletData>(entityData);
  if (!m_data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  // A target already missing at the show ends the flight at once, without waiting for an update.
  if (m_data->T_parent() == nullptr) End();
}

void TowerBulletLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  if (!m_data) return;
  timer += elapseSeconds;
  pf::Transform* t = transform();
  pf::Transform* target = m_data->T_parent();
  if (t == nullptr) return;
  if (target != nullptr && pf::Vec3::Distance(t->position(), target->position()) > kHitDistance) {
    // The step is a share of the distance still left, not of the whole path: 0.25 after half a
    // second, and 1 after two seconds, which puts the projectile on the target.
    const float step = std::clamp(timer * kFlightShare, 0.0f, 1.0f);
    t->SetPosition(pf::Vec3::Slerp(t->position(), target->position(), step));
    t->LookAt(target->position());
    return;
  }
  End();
}

void TowerBulletLogic::End() {
  // The effect reads its asset from m_data, so it has to be played before the reset.
  PlayEndEffect();
  m_data.reset();
  pf::EntityComponent* entity = GameEntry::Entity();
  if (entity != nullptr && entity->HasEntity(Id())) entity->HideEntity(Id());
}

void TowerBulletLogic::PlayEndEffect() {
  if (!m_data || transform() == nullptr) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  auto effect = std::make_shared<EffectData>(EntityExtension::GenerateSerialId(entity), transform()->position(), 1.0f,
                                             nullptr, false, 0);
  EntityExtension::ShowComEntity<EffectLogic>(entity, BuildLogic::EffectAsset(m_data->EndEffect()),
                                              std::move(effect), EntityGroup::Castle);
}

}  // namespace hm
