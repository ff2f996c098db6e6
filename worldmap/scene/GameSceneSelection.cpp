// The selections on the map (a parked troop, a troop stack), the march preview line and the
// view-enter events of newly shown map entities.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/TroopStatusChangedArgs.h"
#include "platform/core/Log.h"
#include "platform/engine/Texture2D.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/ShowEntitySuccessEventArgs.h"
#include "platform/lines/Line3D.h"
#include "platform/lines/LineManager.h"
#include "worldmap/cells/BuildLogic.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/MonsterLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/MarchLine.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

// The route texture of a whole planned march.
constexpr size_t kRouteTexture = 1;

}  // namespace

// The casts are tried in order and the first match decides which event goes out. A troop fires its
// enter event and then its status event, so listeners see the arrival before the status. An entity
// whose logic is null or of another kind fires nothing.
void GameScene::OnEntityShowSuccess(void*, pf::BaseEventArgs& e) {
  pf::EntityLogic* logic = static_cast<pf::ShowEntitySuccessEventArgs&>(e).Entity();
  if (logic == nullptr) return;
  if (auto* troop = dynamic_cast<TroopLogic*>(logic)) {
    FireEvent(TroopViewEnterArgs::Create(pf::Ref<TroopLogic>(troop)), false);
    FireEvent(TroopStatusChangedArgs::Create(pf::Ref<TroopLogic>(troop)), false);
  } else if (auto* build = dynamic_cast<BuildLogic*>(logic)) {
    FireEvent(BuildViewEnterArgs::Create(pf::Ref<BuildLogic>(build)), false);
  } else if (auto* monster = dynamic_cast<MonsterLogic*>(logic)) {
    FireEvent(MonsterViewEnterArgs::Create(pf::Ref<MonsterLogic>(monster)), false);
  } else if (auto* castle = dynamic_cast<CastleLogic*>(logic)) {
    FireEvent(CastleViewEnterArgs::Create(pf::Ref<CastleLogic>(castle)), false);
  }
}

void GameScene::OnSelectMapTroop(void*, pf::BaseEventArgs& e) {
  const int64_t guid = static_cast<SelectMapTroop&>(e).Gid();
  // The cell selected before is told the new guid first, even when that guid is parked nowhere.
  // With no map or no parked troop, lastselectTiled ends up empty. If the troop is parked on that
  // same cell, the cell simply gets the same guid twice.
  if (Tiled* last = lastselectTiled.Get()) last->SetSelectTroop(guid);
  const std::shared_ptr<Ground> map = GetGround();
  Tiled* parked = map ? map->GetOnStopTroop(guid) : nullptr;
  lastselectTiled = pf::Ref<Tiled>(parked);
  if (parked != nullptr) parked->SetSelectTroop(guid);
}

void GameScene::OnSelectMapMulTroop(void*, pf::BaseEventArgs& e) {
  const int tiledId = static_cast<SelectMapMulTroop&>(e).TiledId();
  pf::EntityComponent* entity = GameEntry::Entity();
  // A negative id marks an effect requested earlier. It is hidden while still loading too, because
  // the id is forgotten below and a late arrival could not be hidden through it any more.
  if (m_selecteffect < 0 && entity != nullptr &&
      (entity->HasEntity(m_selecteffect) || entity->IsLoadingEntity(m_selecteffect)))
    entity->HideEntity(m_selecteffect);
  m_selecteffect = 0;
  const std::shared_ptr<Ground> map = GetGround();
  // ProcedureGameMap::Tap sends -1 to clear the stack selection: the old effect is hidden above,
  // the id becomes 0 and the handler stops here.
  if (!map || tiledId <= 0 || entity == nullptr) return;
  const Tiled* cell = map->GetTiledByIndex(tiledId);
  if (cell == nullptr) return;
  // The new id goes both into the field and into the effect's data, so the next call can find this
  // entity and hide it.
  m_selecteffect = EntityExtension::GenerateSerialId(entity);
  auto data = std::make_shared<EffectData>(m_selecteffect, cell->position, -1.0f, nullptr, false, 0);
  EntityExtension::ShowComEntity<EffectLogic>(entity, std::string(GameDef::FX_WorldMap_Checked_01), std::move(data),
                                             EntityGroup::Effect);
}

void GameScene::OnDrawTroopPath(void*, pf::BaseEventArgs& e) {
  const IntPairList& path = static_cast<DrawTroopPath&>(e).Path();
  MarchLine& lines = MarchLine::Instance();
  // An empty path is the request to remove the preview. The line goes back through Recycle, and
  // the handle is dropped so the next path spawns a fresh one.
  if (path.empty()) {
    if (line) lines.Recycle(line);
    line.reset();
    return;
  }
  const std::shared_ptr<Ground> map = GetGround();
  const Tiled* first = map ? map->GetTiledByPos(path.front()[0], path.front()[1]) : nullptr;
  // A path that starts off the map leaves the present preview line as it is.
  if (first == nullptr) {
    pf::Log::Warning(pf::Cat("[GameScene.OnDrawTroopPath] The path's first cell [", path.front()[0], ",",
                             path.front()[1], "] is not on the map."));
    return;
  }
  // One line serves successive paths and is replaced when it has been destroyed in the meantime.
  if (!line || line->destroyed()) line = lines.Spawn();
  line->SetMidleColor(pf::Color32(GameDef::MapGreenColor), 0);
  const auto& textures = pf::LineManager::Instance().m_textures;
  // The index is checked against the list, so with fewer than two textures loaded the line gets
  // none.
  line->texture = kRouteTexture < textures.size() ? textures[kRouteTexture] : nullptr;
  nlohmann::ordered_json corners = nlohmann::ordered_json::array();
  // The route lookup takes its corners as JSON pairs, the shape used for the server's paths as
  // well. A path of (3,4) and (3,9) becomes [[3,4],[3,9]], with (3,4) also passed separately as
  // the start.
  for (const IntPair& p : path) corners.push_back({p[0], p[1]});
  const MarchLine::Cells cells = map->GetRouteNextTileds({path.front()[0], path.front()[1]}, corners);
  lines.SetPoints(line, first->position, cells, GameDef::MapGreenColor, true);
  // A reused line may still be drawing itself, so automatic drawing is started just for a line
  // that is not.
  if (!line->isAutoDrawing()) lines.AutoDawing(line);
}

}  // namespace hm
