/*
 * Times an occupation effect and hides its entity once the duration has passed.
 */
#include "worldmap/cells/OccupyEffectLogic.h"

#include "foundation/entry/GameEntry.h"
#include "platform/framework/EntityComponent.h"

namespace hm {

void OccupyEffectLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  // Restarts the count on each show, so an instance shown again gets its full duration.
  m_fElapsed = 0;
}

void OccupyEffectLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  m_fElapsed += elapseSeconds;
  if (m_fElapsed >= kDuration) Hide();
}

void OccupyEffectLogic::Hide() {
  pf::EntityComponent* entity = GameEntry::Entity();
  if (entity != nullptr && entity->HasEntity(Id())) entity->HideEntity(Id());
}

}  // namespace hm
