/*
 * Ties a map building to its cell, its visibility at the current camera distance and its tower
 * shots. OnShow resolves the launch point and the cell, subscribes to camera distance events and
 * sets the first visibility; OnHide ends the subscription. isInIconType is the one test behind
 * both the first visibility and later changes. PlayTowerHit picks an effect pair by tower type and
 * level and shows the projectile as an entity of its own.
 */
#include "worldmap/cells/BuildLogic.h"

#include "foundation/config/TilesConfig.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/TowerBulletData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "worldmap/cells/MapEntityLevel.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TowerBulletLogic.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

// Levels 1 and 2 share the first pair, 3 and 4 the second, and 5 has the third. The index is the
// level minus one, so the order of the rows matters.
const BuildLogic::TowerEffects BuildLogic::arrowBulletEffect = {{
    {"Fx_worldmap_arrowtower_attack_01", "Fx_worldmap_arrowtower_hit_01"},
    {"Fx_worldmap_arrowtower_attack_01", "Fx_worldmap_arrowtower_hit_01"},
    {"Fx_worldmap_arrowtower_attack_02", "Fx_worldmap_arrowtower_hit_02"},
    {"Fx_worldmap_arrowtower_attack_02", "Fx_worldmap_arrowtower_hit_02"},
    {"Fx_worldmap_arrowtower_attack_03", "Fx_worldmap_arrowtower_hit_03"},
}};
const BuildLogic::TowerEffects BuildLogic::magicBulletEffect = {{
    {"Fx_worldmap_magictower_attack_01", "Fx_worldmap_magictower_hit_01"},
    {"Fx_worldmap_magictower_attack_01", "Fx_worldmap_magictower_hit_01"},
    {"Fx_worldmap_magictower_attack_02", "Fx_worldmap_magictower_hit_02"},
    {"Fx_worldmap_magictower_attack_02", "Fx_worldmap_magictower_hit_02"},
    {"Fx_worldmap_magictower_attack_03", "Fx_worldmap_magictower_hit_03"},
}};

std::string BuildLogic::EffectAsset(const std::string& name) {
  return pf::Cat("Assets/Art/VFX/Prefab/WorldMap/", name, ".prefab");
}

std::shared_ptr<BuildData> BuildLogic::Data() const { return std::dynamic_pointer_cast<BuildData>(entityData); }

void BuildLogic::OnShow(const std::any& userData) {
  // Both references are dropped before anything can return early, so a show without a usable
  // record does not keep the launch point or cell of the previous one.
  playvfx.Reset();
  tiled.Reset();
  ParkedEntity::OnShow(userData);
  const std::shared_ptr<BuildData> data = Data();
  if (!data) {
    if (entityData) pf::Log::Error("Entity data is invalid.");
    return;
  }
  if (pf::Node* n = node()) {
    if (pf::Node* vfx = n->Find("PlayVFX")) playvfx = pf::Ref<pf::Transform>(vfx->transform());
  }
  // Has to come before the first isInIconType call, which reads the cell to build a neutral city's
  // key.
  if (const std::shared_ptr<Ground> ground = GameScene::Instance()->GetGround()) tiled = pf::Ref<Tiled>(ground->GetTiledByIndex(data->TiledId()));
  m_kCameraDistance =
      MapEntityLevel::Listen(CameraDistanceArgs::EventId, pf::EventHandler::Of<&BuildLogic::OnCameraDistance>(this));
  // The subscription only covers later camera changes, so the state for the current distance is
  // applied once here.
  SoftHideOrShow(!isInIconType());
}

void BuildLogic::OnHide(bool isShutdown, const std::any& userData) {
  m_kCameraDistance.Reset();
  ParkedEntity::OnHide(isShutdown, userData);
}

void BuildLogic::OnCameraDistance(void*, pf::BaseEventArgs&) { SoftHideOrShow(!isInIconType()); }

bool BuildLogic::isInIconType() const {
  const std::shared_ptr<BuildData> data = Data();
  // Without a record the building counts as being at an icon level and stays soft hidden.
  if (!data) return true;
  int key = static_cast<int>(data->Tid());
  if (data->Tid() == BuildTid::NeutralCity) {
    if (const Tiled* cell = tiled.Get()) {
      if (const TilesConfig* row = MapServices::Tiles(cell->building.id)) {
        // Neutral cities have icon levels per admin level: level 3 gives the kind's number times
        // 100 plus 3. If the cell or its row is missing, the plain kind number is used.
        key = static_cast<int>(BuildTid::NeutralCity) * 100 + row->adminLevel;
      }
    }
  }
  return MapEntityLevel::IsInIconType(std::to_string(key));
}

void BuildLogic::PlayTowerHit(int configid, pf::Transform* target) {
  const TilesConfig* row = MapServices::Tiles(configid);
  if (row == nullptr) return;
  const TowerEffects* table = nullptr;
  if (row->type == static_cast<int>(BuildTid::MagicTower)) {
    table = &magicBulletEffect;
  } else if (row->type == static_cast<int>(BuildTid::Tower)) {
    table = &arrowBulletEffect;
  } else {
    return;
  }
  // Guards the table index below: a missing level, 0 or 6 stops here, while level 3 reads index 2.
  if (!row->level || *row->level < 1 || *row->level > static_cast<int>(table->size())) return;
  pf::Transform* launch = playvfx.Get();
  if (launch == nullptr) {
    pf::Log::Warning(pf::Cat("[BuildLogic.PlayTowerHit] No PlayVFX on ", node() != nullptr ? node()->name() : ""));
    return;
  }
  const auto& effects = (*table)[static_cast<size_t>(*row->level - 1)];
  pf::EntityComponent* entity = GameEntry::Entity();
  // The hit effect travels in the record as a bare name; only the projectile's name is expanded to
  // an asset path here.
  auto data = std::make_shared<TowerBulletData>(EntityExtension::GenerateSerialId(entity), launch->position(), 0.1f,
                                                target, effects[1]);
  EntityExtension::ShowComEntity<TowerBulletLogic>(entity, EffectAsset(effects[0]), std::move(data),
                                                   EntityGroup::Castle);
}

}  // namespace hm
