/*
 * Runs a world-map monster from show to hide. OnShow places the node and opens two subscriptions:
 * camera distance events switch the soft hiding, and troop selection events add or remove the
 * ring. The ring is an entity of its own, tracked only by m_selecteffect, so OnHide has to take it
 * down with the monster.
 */
#include "worldmap/cells/MonsterLogic.h"

#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Animator.h"
#include "worldmap/cells/MapEntityLevel.h"

namespace hm {

void MonsterLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (pf::Node* n = node()) animator = pf::Ref<pf::Animator>(n->GetComponentInChildren<pf::Animator>(true));
}

void MonsterLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  if (!entityData) return;
  const std::shared_ptr<MonsterData> data = Data();
  if (!data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  if (pf::Transform* t = transform()) {
    pf::Vec3 p = t->position();
    // Only the height is overwritten; x and z stay as the transform has them.
    p.y = kGroundY;
    t->SetPosition(p);
    t->SetRotation(data->Rotation());
  }
  m_kSelectMapTroop =
      MapEntityLevel::Listen(SelectMapTroop::EventId, pf::EventHandler::Of<&MonsterLogic::OnSelectMapTroop>(this));
  m_kCameraDistance =
      MapEntityLevel::Listen(CameraDistanceArgs::EventId, pf::EventHandler::Of<&MonsterLogic::OnCameraDistance>(this));
  // The listener covers later distance events only, so the current level is applied once here.
  SoftHideOrShow(!isInIconType());
}

void MonsterLogic::OnHide(bool isShutdown, const std::any& userData) {
  // Both listeners end before the ring is hidden, so no selection event can bring up a new ring on
  // a monster that is going away.
  m_kSelectMapTroop.Reset();
  m_kCameraDistance.Reset();
  HideSelectEffect();
  Entity::OnHide(isShutdown, userData);
}

bool MonsterLogic::isInIconType() const { return MapEntityLevel::IsInIconType(kLevelKey); }

void MonsterLogic::OnCameraDistance(void*, pf::BaseEventArgs&) { SoftHideOrShow(!isInIconType()); }

void MonsterLogic::OnSelectMapTroop(void*, pf::BaseEventArgs& e) {
  const std::shared_ptr<MonsterData> data = Data();
  if (!data) return;
  if (static_cast<SelectMapTroop&>(e).Gid() != data->Guid()) {
    HideSelectEffect();
    return;
  }
  // Selecting the same monster again keeps the ring it has instead of stacking a second one.
  if (m_selecteffect != 0) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  auto ring = std::make_shared<EffectData>(EntityExtension::GenerateSerialId(entity), pf::Vec3::zero(), -1.0f,
                                           transform(), false, 0);
  m_selecteffect = EntityExtension::ShowComEntity<EffectLogic>(entity, std::string(GameDef::FX_WorldMap_Checked_01),
                                                               std::move(ring), EntityGroup::Effect);
}

void MonsterLogic::HideSelectEffect() {
  // A hide is requested only for a negative id whose entity is loaded or still loading. The field
  // returns to 0 in each case, which lets the next selection create a ring.
  if (m_selecteffect < 0) {
    pf::EntityComponent* entity = GameEntry::Entity();
    if (entity != nullptr && (entity->HasEntity(m_selecteffect) || entity->IsLoadingEntity(m_selecteffect))) {
      entity->HideEntity(m_selecteffect);
    }
  }
  m_selecteffect = 0;
}

void MonsterLogic::SetIdle() {
  if (pf::Animator* a = animator.Get()) {
    // SetIdle and SetRun each write both flags, so the two are not left true together.
    a->SetBool("run", false);
    a->SetBool("idle", true);
  }
}

void MonsterLogic::SetRun() {
  if (pf::Animator* a = animator.Get()) {
    a->SetBool("run", true);
    a->SetBool("idle", false);
  }
}

void MonsterLogic::SetAttack() {
  // A trigger, not a flag: run and idle keep their values through the attack.
  if (pf::Animator* a = animator.Get()) a->SetTrigger("att2");
}

}  // namespace hm
