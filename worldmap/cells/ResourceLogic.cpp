/*
 * Switches a resource tile between a HUD icon and a 3D model. OnInit finds the HUD parts, OnShow
 * takes the record and subscribes to distance and building events, and both handlers lead to
 * refreshShow, which makes the choice. The model is an entity of its own: modelid and
 * lastmodelpath describe the one last requested, are set and cleared together, and let OnHide take
 * it down.
 */
#include "worldmap/cells/ResourceLogic.h"

#include <cstdio>

#include "foundation/config/TilesConfig.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/gfx/TMPSpriteText.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/framework/EventComponent.h"
#include "ui/helper/UIHelper.h"
#include "ui/link/GUILink.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/MapEntityLevel.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/MapServices.h"

namespace hm {
namespace {

// An absent link entry gives null, which the callers carry through as a missing HUD part.
pf::Node* LinkNode(GUILink& link, const char* name) {
  UILink* entry = link.FindByName(name);
  return entry != nullptr ? entry->LinkObj.Get() : nullptr;
}

TMPSpriteText* LinkText(GUILink& link, const char* name) {
  pf::Node* n = LinkNode(link, name);
  return n != nullptr ? n->GetComponent<TMPSpriteText>() : nullptr;
}

// The "tiles" row of the cell's effective configuration id.
const TilesConfig* RowOf(const TiledRecord* cell) {
  if (cell == nullptr) return nullptr;
  // A Tiled cell supplies its own configuration id; any other record falls back to the id of its
  // building.
  if (const auto* tiled = dynamic_cast<const Tiled*>(cell)) return MapServices::Tiles(tiled->i32Configid());
  return MapServices::Tiles(cell->building.id);
}

}  // namespace

std::string ResourceLogic::LevelSprite(int level) {
  char digits[16];
  // Pads to two digits: level 7 gives "map_number_07" and level 12 gives "map_number_12".
  std::snprintf(digits, sizeof digits, "%02d", level);
  return pf::Cat("map_number_", digits);
}

std::string ResourceLogic::RelationSuffix(int owner, int64_t gid) {
  // The order of the tests decides: no owner comes first, then the player's own tiles, so these
  // are not coloured as group tiles. Without a player object each owned tile counts as "_red".
  if (owner < 1) return "_black";
  const MainPlayer* player = MainPlayer::Instance();
  if (player != nullptr && player->IsSelf(owner)) return "_green";
  if (player != nullptr && (player->IsSameGroup(gid) || player->IsFriendly(gid))) return "_blue";
  return "_red";
}

void ResourceLogic::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  GUILink* link = node() != nullptr ? node()->GetComponent<GUILink>() : nullptr;
  if (link == nullptr) {
    pf::Log::Warning(pf::Cat("[ResourceLogic.OnInit] No GUILink on ", node() != nullptr ? node()->name() : ""));
    return;
  }
  // Has to run before the lookups by name below.
  link->DoInitIfDont();
  node_hud = pf::Ref<pf::Node>(LinkNode(*link, "ResouceHud"));
  text_level = pf::Ref<TMPSpriteText>(LinkText(*link, "level"));
  text_icon = pf::Ref<TMPSpriteText>(LinkText(*link, "icon"));
  if (TMPSpriteText* t = text_level.Get()) t->Init();
  if (TMPSpriteText* t = text_icon.Get()) t->Init();
}

void ResourceLogic::OnShow(const std::any& userData) {
  // Cleared first, so a show without a record does not keep the previous tile's data; refreshShow
  // does nothing while it is null.
  m_data.reset();
  ParkedEntity::OnShow(userData);
  if (!entityData) return;
  m_data = std::dynamic_pointer_cast<ResourceData>(entityData);
  if (!m_data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  m_kCameraDistance = MapEntityLevel::Listen(CameraDistanceArgs::EventId,
                                             pf::EventHandler::Of<&ResourceLogic::OnCameraDistance>(this));
  m_kBuildingChanged = MapEntityLevel::Listen(BuildingChangedArgs::EventId,
                                              pf::EventHandler::Of<&ResourceLogic::OnBuildingChanged>(this));
  // Sets the first state; after this the two listeners keep it current.
  refreshShow();
}

void ResourceLogic::OnHide(bool isShutdown, const std::any& userData) {
  // Also clears lastmodelpath, so the next show requests the model again even for the same asset.
  HideModel();
  // Observers hear of the leave only on an ordinary hide, not during shutdown.
  if (!isShutdown) {
    if (pf::EventComponent* events = GameEntry::Event()) events->Fire(this, ResourceViewLeaveArgs::Create(Id()));
  }
  m_kCameraDistance.Reset();
  m_kBuildingChanged.Reset();
  ParkedEntity::OnHide(isShutdown, userData);
}

bool ResourceLogic::isInIconType() const { return MapEntityLevel::IsInIconType(kLevelKey); }

void ResourceLogic::OnCameraDistance(void*, pf::BaseEventArgs&) { refreshShow(); }

void ResourceLogic::OnBuildingChanged(void*, pf::BaseEventArgs& e) {
  // The event carries a tile id, and changes to other tiles are ignored.
  if (m_data && static_cast<BuildingChangedArgs&>(e).TiledID() == m_data->TiledId()) refreshShow();
}

void ResourceLogic::HideModel() {
  if (modelid != 0) {
    pf::EntityComponent* entity = GameEntry::Entity();
    // The model may still be loading when the view changes, so a pending load is hidden as well.
    if (entity != nullptr && (entity->HasEntity(modelid) || entity->IsLoadingEntity(modelid))) {
      entity->HideEntity(modelid);
    }
  }
  modelid = 0;
  lastmodelpath.clear();
}

void ResourceLogic::refreshShow() {
  if (!m_data) return;
  if (isInIconType()) {
    HideModel();
    UIHelper::SetActiveSize(node_hud.Get(), true);
    const TiledRecord* cell = m_data->GetTiled();
    const TilesConfig* row = RowOf(cell);
    // Without a row the sprite names are empty and the quads keep what they show.
    const std::string level = row != nullptr ? LevelSprite(row->level.value_or(0)) : std::string();
    std::string icon;
    // A row is found only through a cell, so cell is not null here. The sprite name is the row's
    // mapicon plus the suffix, such as "_green" for a tile of the player.
    if (row != nullptr) icon = row->mapicon + RelationSuffix(cell->building.owner, cell->building.gid);
    if (TMPSpriteText* t = text_level.Get()) t->UpdateMesh(level);
    if (TMPSpriteText* t = text_icon.Get()) t->UpdateMesh(icon);
    return;
  }
  UIHelper::SetActiveSize(node_hud.Get(), false);
  // Distance events arrive repeatedly while the camera moves. An unchanged path means the
  // requested model still fits, so it is neither hidden nor loaded again.
  if (lastmodelpath == m_data->ModelPath()) return;
  // The old model is released before modelid is overwritten, since that id is the only handle to
  // it.
  HideModel();
  pf::EntityComponent* entity = GameEntry::Entity();
  auto model = std::make_shared<EmptyData>(EntityExtension::GenerateSerialId(entity), m_data->TiledId(), 0,
                                           m_data->Position(), pf::Quat::identity(), m_data->ModelPath());
  modelid = EntityExtension::ShowComEntity<EmptyLogic>(entity, m_data->ModelPath(), std::move(model), EntityGroup::Tiled);
  // Remembered for the comparison above, which makes the next refresh at this level end early.
  lastmodelpath = m_data->ModelPath();
}

}  // namespace hm
