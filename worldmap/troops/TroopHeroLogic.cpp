/*
 * Shows the leading hero's model on its troop and keeps at most one march effect beside it.
 * Showing attaches the model, plays the trigger waiting in its data, loads the hero's
 * configuration and starts the effect that fits the troop's status. Afterwards the troop drives it
 * through the trigger and effect calls. Hiding removes the effect and detaches the model.
 */
#include "worldmap/troops/TroopHeroLogic.h"

#include <utility>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Animator.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/troops/TroopLogic.h"
#include "foundation/utility/UT_Helper.h"

namespace hm {
namespace {

// GameDef::MapWalkEffect with its placeholder replaced.
std::string WalkEffectPath(std::string_view name) { return UT_Helper::Format(GameDef::MapWalkEffect, name); }

}  // namespace

void TroopHeroLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (node() != nullptr) animator = node()->GetComponentInChildren<pf::Animator>(true);
}

void TroopHeroLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  _heroData = std::dynamic_pointer_cast<TroopHeroData>(entityData);
  // Configuration and trigger are cleared before the early returns below, so a show without a
  // troop or hero cannot go on with the values of the previous one.
  _config = HeroConfig{};
  last_triger.clear();
  TroopLogic* troop = _heroData ? _heroData->Target<TroopLogic>() : nullptr;
  if (troop == nullptr) return;
  if (pf::EntityComponent* entity = GameEntry::Entity()) entity->AttachEntity(Id(), troop->Id());
  if (pf::Transform* t = transform()) t->SetLocalPositionAndRotation(pf::Vec3::zero(), pf::Quat::identity());
  // The troop writes its newest trigger into the data while the model loads, so the model starts
  // with the current animation and not the one from the time of the request.
  SetAnimater(_heroData->AnimationName());
  const std::shared_ptr<TroopData>& info = troop->TroopInfo();
  if (!info) return;
  const Troop& record = info->TroopInfo();
  // No leading hero: no configuration row and so no march effect.
  if (record.heros && !record.heros->empty() && record.heros->front()) {
    if (const GameConfigComponent* tables = GameEntry::GameCfg()) _config = tables->GetHeroConfig(record.heros->front()->tid);
  }
  // The troop's effect calls reach only a shown model, so one that appears in the middle of a
  // march has to start its effect itself.
  switch (ToTroopStatus(record.status)) {
    case TroopStatus::Deploy:
    case TroopStatus::Back:
      PlayRunEffect();
      break;
    case TroopStatus::Walk:
    case TroopStatus::Retreat:
      PlayMoveEffect();
      break;
    case TroopStatus::Escape:
      PlayEscapeEffect();
      break;
    default:
      break;
  }
}

void TroopHeroLogic::OnHide(bool isShutdown, const std::any& userData) {
  Entity::OnHide(isShutdown, userData);
  RemoveEffect();
  // The entity service has detached the model already when it hides it; a model still
  // attached (hidden some other way) is detached here.
  if (pf::EntityComponent* entity = GameEntry::Entity(); entity != nullptr && entity->GetParentEntity(Id()) != nullptr)
    entity->DetachEntity(Id());
  _heroData.reset();
}

void TroopHeroLogic::SetAnimater(const std::string& name) {
  pf::Animator* a = animator.Get();
  // An earlier trigger that was not consumed yet would still be pending and could fire after the
  // new one.
  if (!last_triger.empty() && a != nullptr) a->ResetTrigger(last_triger);
  if (a != nullptr) {
    a->SetTrigger(name);
    last_triger = name;
  }
}

void TroopHeroLogic::ResetAnimater(const std::string& name) {
  if (pf::Animator* a = animator.Get()) a->ResetTrigger(name);
}

void TroopHeroLogic::PlayMoveEffect() { PlayEffect(_config.scenewalk); }
void TroopHeroLogic::PlayRunEffect() { PlayEffect(_config.scenerun); }
void TroopHeroLogic::PlayEscapeEffect() { PlayEffect(_config.sceneinjuryretreat); }

void TroopHeroLogic::PlayEffect(std::string_view effectName) {
  // The old effect goes first, even when the hero has no effect of the new kind and nothing
  // replaces it.
  RemoveEffect();
  // Id 0 is the empty configuration set at show, that is, no hero row was loaded.
  if (_config.id == 0 || effectName.empty()) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  m_effectobj = EntityExtension::GenerateSerialId(entity);
  auto data = std::make_shared<EffectData>(m_effectobj, pf::Vec3::zero(), -1.0f, transform(), true, 0);
  EntityExtension::ShowComEntity<EffectLogic>(entity, WalkEffectPath(effectName), std::move(data), EntityGroup::Effect);
}

void TroopHeroLogic::RemoveEffect() {
  // Held effects have negative serial ids; 0 stands for none, so a second call does nothing.
  if (m_effectobj >= 0) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  // An effect still loading is hidden as well, or it would appear after its removal.
  if (entity != nullptr && (entity->HasEntity(m_effectobj) || entity->IsLoadingEntity(m_effectobj)))
    entity->HideEntity(m_effectobj);
  m_effectobj = 0;
}

}  // namespace hm
