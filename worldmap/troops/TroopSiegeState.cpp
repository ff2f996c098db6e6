/*
 * Runs a troop's siege: entering places and turns the troop, fires the matching trigger and shows
 * a fire effect. Updating only watches the status and falls back to the idle state once it is no
 * longer Siege. Leaving takes the placement offset off the node and hides the effect, whose id is
 * the state kept between the two.
 */
#include "worldmap/troops/TroopSiegeState.h"

#include <memory>
#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Transform.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

// Ids 5, 8 and 102 match, while 4 and 9 do not.
bool TroopSiegeState::IsSiege2(int tid) { return (tid >= 5 && tid <= 8) || tid == 102; }

void TroopSiegeState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopSiegeState::OnEnter(TroopFsm& fsm) {
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  owner->ResetAnimator(std::string(GameDef::MapIdle));
  Ground* ground = MapGround();
  const std::shared_ptr<TroopData>& info = owner->TroopInfo();
  if (ground == nullptr || !info) return;
  const std::optional<std::array<int32_t, 2>> cur = CurPos(info->TroopInfo(), *ground);
  Tiled* cell = cur ? ground->GetTiledByPos(*cur) : nullptr;
  if (cell == nullptr) return;
  // The record must be on the cell before the angle is computed, because the angle reads this
  // position.
  info->SetPosition(cell->position);
  // The centre of the building; a centre that names no cell of the map counts as this cell.
  Tiled* centre = cell;
  if (!cell->IsCenter()) {
    const std::vector<int32_t>& c = cell->building.center;
    Tiled* found = c.size() >= 2 && ground->Contains(c[0], c[1]) ? ground->GetTiledByPos(c[0], c[1]) : nullptr;
    if (found != nullptr) centre = found;
  }
  // On the centre itself the two cells coincide and give no direction, so the troop's offset
  // supplies it. Otherwise the angle comes from the centre and the troop's own cell.
  const float a = centre == cell ? Ground::GetAngle(cell->position, info->Position() + info->offsetPosition, pf::Vec3::forward())
                                 : Ground::GetAngle(centre->position, cell->position, pf::Vec3::forward());
  pf::Transform* t = owner->transform();
  pf::Vec3 effectAt = info->Position();
  if (IsSiege2(cell->Tid())) {
    // Resetting first clears a trigger still pending from an earlier request, so just one is set.
    owner->ResetAnimator(std::string(GameDef::Siege2));
    owner->SetAnimator(std::string(GameDef::Siege2));
  } else {
    owner->ResetAnimator(std::string(GameDef::Siege));
    owner->SetAnimator(std::string(GameDef::Siege));
    // Measured from where the node stands on entry, since it is moved only at the end of this
    // method.
    effectAt = t->localPosition() + pf::Quat::Euler(0, a, 0) * pf::Vec3::forward() * kFireAhead;
  }
  info->SetRotation(pf::Quat::Euler(0, a, 0));
  pf::EntityComponent* entity = GameEntry::Entity();
  // Generated ids are below 0, which is how OnLeave recognises that an effect was requested.
  effectid = EntityExtension::GenerateSerialId(entity);
  auto data = std::make_shared<EffectData>(effectid, effectAt, -1.0f, nullptr, false, 0);
  EntityExtension::ShowComEntity<EffectLogic>(entity, std::string(kFireEffect), std::move(data), EntityGroup::Castle);
  // The offset goes to the node only; the record keeps the plain cell position, which OnLeave
  // restores.
  t->SetLocalPosition(info->Position() + info->offsetPosition);
  t->SetLocalRotation(info->Rotation());
}

void TroopSiegeState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner != nullptr && owner->Status() != TroopStatus::Siege) ChangeState<TroopIdleState>(fsm);
}

void TroopSiegeState::OnLeave(TroopFsm& fsm, bool isShutdown) {
  (void)isShutdown;
  TroopLogic* owner = fsm.Owner();
  if (owner != nullptr && owner->TroopInfo()) owner->transform()->SetLocalPosition(owner->TroopInfo()->Position());
  if (effectid < 0) {
    pf::EntityComponent* entity = GameEntry::Entity();
    // An effect still loading is hidden too, or it would appear after the siege has ended.
    if (entity != nullptr && (entity->HasEntity(effectid) || entity->IsLoadingEntity(effectid))) entity->HideEntity(effectid);
    // With the id back at 0, another leave without a new entry hides nothing.
    effectid = 0;
  }
}

// Clears both triggers, whichever was used, so that none stays pending after the state is gone.
void TroopSiegeState::OnDestroy(TroopFsm& fsm) {
  if (TroopLogic* owner = fsm.Owner()) {
    owner->ResetAnimator(std::string(GameDef::Siege2));
    owner->ResetAnimator(std::string(GameDef::Siege));
  }
}

}  // namespace hm
