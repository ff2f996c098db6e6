/*
 * Reads the troop display limits from the parameter tables and shows or hides troop entities as
 * the camera distance changes. A parameter that is missing or malformed logs a warning and leaves
 * the field's default in place. For the camera, the map's troop records are walked: a team step of
 * 0 or less hides their entities, while a higher step rebuilds position and route and then asks
 * for the entity. The record carries the entity id between calls, which is how a troop already
 * shown is recognised.
 */
#include <optional>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/Parameter.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

void KeepDefault(std::string_view key) {
  pf::Log::Warning(pf::Cat("[GameScene.LoadDisplayLimit] Parameter '", key, "' is missing or of another shape; the default is kept."));
}

}  // namespace

void GameScene::LoadDisplayLimit() {
  const GameConfigComponent* tables = GameEntry::GameCfg();
  // A missing table component and a missing row both yield null, so they take the same path to the
  // default.
  auto row = [tables](std::string_view key) { return tables != nullptr ? tables->GetParameterConfig(key) : nullptr; };
  for (auto [key, out] : {std::pair{Parameter::Team_DisplayOrder_Open, &DisplayLimit},
                          std::pair{Parameter::Team_DisplayOrder_Fail, &DisplayEscapeLimit}}) {
    const Parameter* p = row(key);
    const std::optional<int32_t> value = p != nullptr ? p->Integer() : std::nullopt;
    if (value) {
      *out = *value;
    } else {
      KeepDefault(key);
    }
  }
  const Parameter* time = row(Parameter::Team_DisplayOrder_Time);
  const std::optional<double> window = time != nullptr ? Parameter::Number(time->Element(0)) : std::nullopt;
  const std::optional<int32_t> count = time != nullptr ? Parameter::Integer(time->Element(1)) : std::nullopt;
  // The two elements are taken together or not at all. The first may be fractional and the second
  // must be a whole number: 1.5 and 20 give {1.5, 20}, but an unreadable second element also
  // discards the 1.5.
  if (window && count) {
    DisplayTime = {static_cast<float>(*window), static_cast<float>(*count)};
  } else {
    KeepDefault(Parameter::Team_DisplayOrder_Time);
  }
}

void GameScene::ClearAllTroopEntity() {
  if (const std::shared_ptr<Ground> map = GetGround()) map->ClearAllTroopEntity();
}

void GameScene::OnCameraDistanceTroops(Ground& map, int team) {
  pf::EntityComponent* entity = GameEntry::Entity();
  if (entity == nullptr) return;
  for (int64_t guid : map.GetAllTroopsId()) {
    const std::shared_ptr<TroopData> record = map.GetTroopData(guid);
    // Troops without a route are passed over in both directions, neither shown nor hidden here.
    if (!record || !record->route()) continue;
    const std::optional<std::vector<int32_t>>& at = record->TroopInfo().cur_pos;
    // The position is optional and may be too short. The {0, 0} used otherwise is a filler, so
    // later uses of pos check placed first.
    const bool placed = at && at->size() >= 2;
    const Ground::Pos pos = placed ? Ground::Pos{(*at)[0], (*at)[1]} : Ground::Pos{0, 0};
    const bool shown = record->Id() != 0 && (entity->HasEntity(record->Id()) || entity->IsLoadingEntity(record->Id()));
    if (team <= 0) {
      if (shown) entity->HideEntity(record->Id());
      // The id is cleared even if nothing was shown, so the next showing starts without an old
      // one.
      record->ClearEntityId();
      if (placed && map.Contains(pos[0], pos[1])) {
        if (Tiled* cell = map.GetTiledByPos(pos)) cell->ClearCaptureEffect();
        // The defend effect is cleared over the area of radius 1 around the troop, the capture
        // effect just on its own cell.
        for (Tiled* around : map.GetAreaTileds(pos, 1)) around->ClearDefendEffect();
      }
    } else if (!shown) {
      record->ResetEntityId();
      // The route stays unset when the troop has no position, the server sent no path or the
      // lookup fails. That differs from a route that is set but empty.
      TroopData::Route route;
      const nlohmann::ordered_json& server = record->TroopInfo().route;
      if (placed && server.is_object()) {
        if (auto path = server.find("path"); path != server.end()) {
          if (std::optional<std::vector<Tiled*>> cells = map.GetRouteNextTileds(pos, *path)) {
            route.emplace();
            route->reserve(cells->size());
            for (Tiled* c : *cells) route->push_back(pf::Ref<Tiled>(c));
          }
        }
      }
      Tiled* cell = placed && map.Contains(pos[0], pos[1]) ? map.GetTiledByPos(pos) : nullptr;
      // Position and route are updated before the entity is requested with this record. Off the
      // map, the record's own position is kept.
      record->UpdataRute(cell != nullptr ? cell->position : record->Position(), std::move(route));
      EntityExtension::ShowTroopEntity<TroopLogic>(entity, record);
    }
  }
}

}  // namespace hm
