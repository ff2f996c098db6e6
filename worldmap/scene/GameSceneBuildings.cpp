// GameScene: the building pushes, the building entity of each cell, city inner buildings,
// walls between wall cells, and the defender and building-finished effects.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/CampConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AssetUtility.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/CastleData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/records/Building.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/core/Log.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/BuildLogic.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledEntities.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;
using tiled::IsShown;
using tiled::NewId;

// The troop status for which OnFixedUnits hides a defender's own entity.
constexpr int kStatusDefend = 11;
// Kinds as plain ints, because a building's tid is compared and assigned as a number throughout.
constexpr int kNone = static_cast<int>(BuildTid::None);
constexpr int kResource = static_cast<int>(BuildTid::Resource);
constexpr int kAround = static_cast<int>(BuildTid::BuildingAround);
constexpr int kCity = static_cast<int>(BuildTid::City);
constexpr int kBlock = static_cast<int>(BuildTid::Block);
constexpr int kNeutralCity = static_cast<int>(BuildTid::NeutralCity);
constexpr float kFinishedLifetime = 3.0f;

// The push's first element when it is an object; null otherwise.
const Json* FirstObject(pf::BaseEventArgs& e) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || !push->Data()[0].is_object()) return nullptr;
  // Points into the event's own data, so it must not be kept beyond the handler.
  return &push->Data()[0];
}

// The cell of a push key; null, with a log line, for an entry that is no object or a key that
// names no cell of the map.
Tiled* EntryCell(Ground& map, std::string_view where, const std::string& key, const Json& entry) {
  if (!entry.is_object()) {
    pf::Log::Error(pf::Cat("[GameScene.", where, "] Entry ", key, " skipped: not an object"));
    return nullptr;
  }
  Tiled* cell = map.GetTiledByKey(key);
  if (cell == nullptr) pf::Log::Debug(pf::Cat("[GameScene.", where, "] Entry ", key, " skipped: no cell of the map"));
  return cell;
}

// The cell at a position of a building's lists; null, with a debug line, off the map.
Tiled* ListedCell(Ground* map, int x, int y) {
  // Contains is asked first, so positions outside the map do not reach GetTiledByPos.
  Tiled* cell = map != nullptr && map->Contains(x, y) ? map->GetTiledByPos(x, y) : nullptr;
  if (cell == nullptr) pf::Log::Debug(pf::Cat("[GameScene] Position [", x, ",", y, "] skipped: no cell of the map"));
  return cell;
}

int64_t ServerMilliseconds() {
  const TimeComponent* time = GameEntry::TimeComp();
  // Without a time service the clock reads 0, and Recovering then takes a positive recover time as
  // still ahead.
  return time != nullptr ? time->GetServerMilliseconds() : 0;
}

// The defenders are regaining strength: no recover time, or one still ahead.
bool Recovering(const Building& b) {
  // At server time 5000, recover times 0 and 6000 count as recovering, while 5000 and 4000 do not.
  return b.defencer_recover_time == 0 || b.defencer_recover_time > ServerMilliseconds();
}

// The centre rule and the neutral-city group rule of a pushed building.
void CentreAndGroup(Building& b, const Tiled& cell, int firstCentreKind) {
  // Kinds numbered below firstCentreKind keep the centre they arrived with. The group has to be
  // set before SetTiledOwnerStatus, which derives the building colour from owner and gid.
  if (b.tid >= firstCentreKind) b.center = {cell.pos[0], cell.pos[1]};
  if (b.tid == kNeutralCity) b.gid = b.owner;
}

// Hides the entity when the entity service shows it; the id is kept.
void HideKeepingId(pf::EntityComponent* entities, int id) {
  if (IsShown(entities, id)) entities->HideEntity(id);
}

// The default city model unless the camp row of the group and the data's "city_lv" name one.
std::string CityModel(const Building& b) {
  std::string model(GameDef::MapZHdiban);
  const GameConfigComponent* tables = GameEntry::GameCfg();
  // The group id is wider than the camp table's key; the range test keeps the cast from wrapping a
  // large id onto some other camp's row.
  if (tables == nullptr || b.gid < std::numeric_limits<int32_t>::min() || b.gid > std::numeric_limits<int32_t>::max())
    return model;
  const CampConfig* camp = tables->GetConfig<CampConfig>(static_cast<int32_t>(b.gid));
  if (camp == nullptr || !b.data.is_object()) return model;
  auto it = b.data.find("city_lv");
  const std::optional<int32_t> level = it != b.data.end() ? JsonText::IntFromText(*it) : std::nullopt;
  // Levels count from 1 while the list counts from 0: level 3 reads element 2. Level 0 or one past
  // the end keeps the default model.
  if (!level || *level < 1 || static_cast<size_t>(*level) > camp->FactionMainCityLevel.size()) return model;
  return UT_Helper::Format(camp->FactionMainCity, std::to_string(camp->FactionMainCityLevel[*level - 1]));
}

// The bare building model of the tiles row at the cell's ground kind; "" without one.
std::string BuildingModel(const TilesConfig* row, int ground) {
  // The negative test comes before the cast, which would turn -1 into a huge index. With three
  // models, ground 2 gives the last one and ground 3 gives "".
  if (row == nullptr || ground < 0 || static_cast<size_t>(ground) >= row->model.size()) return {};
  return row->model[ground];
}

// A tiles row's wall level; 0 without a row or a level.
int WallLevel(const Tiled& cell) {
  const TilesConfig* row = MapServices::Tiles(cell.building.id);
  // A 0 makes ReBuildBlock pass over the pair, since it wants a level of at least 1 on both cells.
  return row != nullptr && row->level ? *row->level : 0;
}

std::string_view DefendEffect(int armType) {
  switch (armType) {
    case 1: return GameDef::FX_WorldMap_Defend_Water_01;
    case 2: return GameDef::FX_WorldMap_Defend_Fire_01;
    case 3: return GameDef::FX_WorldMap_Defend_Wind_01;
    // Arm types outside 1 to 3, 0 included, share the earth effect.
    default: return GameDef::FX_WorldMap_Defend_Earth_01;
  }
}

}  // namespace

int64_t GameScene::BlockKey(int a, int b) {
  // The order of the arguments matters: (2, 5) gives 2 * MAP_SIZE + 5 and (5, 2) gives 5 *
  // MAP_SIZE + 2, so callers look a pair of cells up both ways. Both factors are widened first so
  // that the product is not computed in int.
  return static_cast<int64_t>(b) + static_cast<int64_t>(a) * static_cast<int64_t>(Ground::MAP_SIZE);
}

// --- pushes ---------------------------------------------------------------------------------------

void GameScene::OnFixedUnits(void*, pf::BaseEventArgs& e) {
  // Works in two passes. The first writes the buildings of all entries; the second handles
  // defenders and walls, because a wall depends on the kind, owner, group and level of both
  // neighbours, and both may arrive in the same push.
  const Json* item = FirstObject(e);
  const std::shared_ptr<Ground> map = GetGround();
  if (item == nullptr || !map) return;
  const bool showModels = showTileModel();
  std::vector<Tiled*> applied;
  for (auto it = item->begin(); it != item->end(); ++it) {
    Tiled* cell = EntryCell(*map, "OnFixedUnits", it.key(), it.value());
    if (cell == nullptr) continue;
    // Built from the entry alone, so it replaces the cell's building outright; OnFixedUnitChanged
    // instead applies its entry on top of the present one.
    Building b = Building::FromJson(it.value());
    if (Recovering(b)) FireEvent(TiledRecoverChangedArgs::Create(it.key()), false);
    CentreAndGroup(b, *cell, kCity);

    // The old footprint is emptied before the new building is written, so cells that drop out of
    // the list do not keep the former building. Cells listed in both are filled again further
    // down.
    const std::vector<std::array<int32_t, 2>> released = cell->building.pos_list;
    for (const auto& p : released) {
      Tiled* part = ListedCell(map.get(), p[0], p[1]);
      // A footprint may list the cell itself, which is written separately.
      if (part == nullptr || part == cell) continue;
      SetTiledOwnerStatus(Building{}, *part);
      part->ResetResourceEntity(showModels);
      FireEvent(BuildingChangedArgs::Create(part->id), false);
    }
    SetTiledOwnerStatus(b, *cell);
    // Read back from the cell after SetTiledOwnerStatus, so the footprint gets what the cell now
    // holds.
    const Building centre = cell->building;
    for (const auto& p : centre.pos_list) {
      Tiled* part = ListedCell(map.get(), p[0], p[1]);
      if (part == nullptr || part == cell) continue;
      Building around = centre;
      around.tid = kAround;
      SetTiledOwnerStatus(around, *part);
      part->ResetResourceEntity(showModels);
      RefreshDefendEffect(part);
      FireEvent(BuildingChangedArgs::Create(part->id), false);
    }
    ReBuildBuildings(*cell);
    cell->RefreshFlag(true);
    FireEvent(BuildingChangedArgs::Create(cell->id), false);
    cell->ResetResourceEntity(showModels);
    // Redraws the selection when the changed cell is the one currently hit.
    if (game != nullptr && game->HitTiled.Get() == cell) map->SetSelectEffect(cell, false);
    applied.push_back(cell);
  }

  pf::EntityComponent* entities = GameEntry::Entity();
  for (Tiled* cell : applied) {
    RefreshDefendEffect(cell);
    // The loop runs over a copy, so whatever RemoveEntity does to the cell cannot invalidate it.
    const std::vector<int64_t> defenders = cell->building.defend_list;
    for (int64_t guid : defenders) {
      const std::shared_ptr<TroopData> d = map->GetTroopData(guid);
      // Defenders of a resource cell, and troops in another status, keep their own entity.
      if (!d || d->Status() != kStatusDefend || cell->building.tid == kResource) continue;
      // The id is needed for hiding, so it is cleared from the troop afterwards.
      HideKeepingId(entities, d->Id());
      d->ClearEntityId();
      cell->RemoveEntity(guid);
    }
    // Walls follow the cell's model: where that is not shown, the walls to all neighbours are
    // taken away.
    if (cell->showBuildModel()) {
      ReBuildBlock(*cell);
    } else {
      clearBlock(*cell);
    }
  }
  // Once per push, after the last cell has its final owner and status.
  updateAreaMesh();
}

// Applies partial entries to the cells' present buildings. As in OnFixedUnits, walls wait for a
// second pass, when each entry of the push has been written.
void GameScene::OnFixedUnitChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstObject(e);
  const std::shared_ptr<Ground> map = GetGround();
  if (item == nullptr || !map) return;
  const MainPlayer* player = MainPlayer::Instance();
  std::vector<Tiled*> applied;
  for (auto it = item->begin(); it != item->end(); ++it) {
    Tiled* cell = EntryCell(*map, "OnFixedUnitChanged", it.key(), it.value());
    if (cell == nullptr) continue;
    // The entry alone, for the tests below; its bad values are reported once, by the merge.
    Building p;
    JsonMapper::Merge(it.value(), p, {});
    if (Recovering(p)) FireEvent(TiledRecoverChangedArgs::Create(it.key()), false);
    // Compares the entry with the building still on the cell, so it must run before
    // RefreshBuilding. On a cell the player owns, id 101 changing to 102 fires BuildDone; a
    // repeated 101, or an entry without a positive id, does not.
    if (p.id > 0 && player != nullptr && cell->building.owner > 0 && player->IsSelf(cell->building.owner) &&
        p.id != cell->building.id) {
      FireEvent(BuildDone::Create(cell->id), false);
    }
    Building merged = cell->building;
    merged.ApplyJson(it.value());
    cell->RefreshBuilding(merged);
    // Adjusts the building stored in the cell, after the refresh, so that the copy passed on below
    // carries the centre and the group.
    CentreAndGroup(cell->building, *cell, kCity);
    // A copy, because SetTiledOwnerStatus refreshes the very building that a reference would point
    // to.
    const Building current = cell->building;
    SetTiledOwnerStatus(current, *cell);
    ReBuildBuildings(*cell);
    cell->RefreshFlag(true);
    FireEvent(BuildingChangedArgs::Create(cell->id), false);
    applied.push_back(cell);
  }
  for (Tiled* cell : applied) {
    const std::vector<std::array<int32_t, 2>> footprint = cell->building.pos_list;
    for (const auto& p : footprint) {
      // The first pass refreshed the effect on the cell itself; this one reaches the other cells
      // of its footprint.
      if (Tiled* part = ListedCell(map.get(), p[0], p[1])) RefreshDefendEffect(part);
    }
    ReBuildBlock(*cell);
  }
  updateAreaMesh();
}

// Plays the building-finished effect at the cell named by a BuildDone event, such as the one
// OnFixedUnitChanged fires. The effect gets an id of its own that is not stored on the cell, so
// the cell's building entity is left alone.
void GameScene::OnBuildDone(void*, pf::BaseEventArgs& e) {
  auto* done = dynamic_cast<BuildDone*>(&e);
  const std::shared_ptr<Ground> map = GetGround();
  pf::EntityComponent* entities = GameEntry::Entity();
  Tiled* cell = done != nullptr && map ? map->GetTiledByIndex(done->TiledId()) : nullptr;
  if (cell == nullptr || entities == nullptr) return;
  auto data = std::make_shared<EffectData>(NewId(), cell->position, kFinishedLifetime, nullptr, false, 0);
  EntityExtension::ShowEntity<EffectLogic>(entities, std::string(GameDef::Fx_WorldMap_JianZhuShengJi), EntityGroup::Effect,
                                           data);
}

// --- a building on a cell -----------------------------------------------------------------------

void GameScene::SetTiledOwnerStatus(const Building& building, Tiled& tiled) {
  // The building goes in first: the defender effect and both colours are read from the cell after
  // the refresh.
  tiled.RefreshBuilding(building);
  RefreshDefendEffect(&tiled);
  const int buildingColor = RelationCode(tiled.building.owner, building.gid);
  // The area colour goes by the cell's handler and group, which can differ from the building's
  // owner and gid used above.
  const int areaColor = RelationCode(tiled.Handler(), tiled.Gid());
  tiled.SetTiledStatus(buildingColor, areaColor);
}

// Brings the cell's entity in line with its building, then spreads the building over the
// footprint. The first matching case wins: model hidden, under construction, city centre, empty or
// resource, other centre. A cell that is none of these, such as an outer cell of a footprint,
// keeps its entity unchanged.
void GameScene::ReBuildBuildings(Tiled& tiled) {
  const std::shared_ptr<Ground> map = GetGround();
  pf::EntityComponent* entities = GameEntry::Entity();
  // A live reference, not a snapshot; the parts below that write to other cells copy it first.
  const Building& b = tiled.building;

  if (!tiled.showBuildModel()) {
    // The id stays non-zero here, which also keeps preload false at the end unless the building is
    // a resource.
    HideKeepingId(entities, tiled.Entityid);
  } else if (b.done_time >= 1) {
    const std::string asset = AssetUtility::GetEntityAsset("Construction");
    const auto* shown = entities != nullptr && tiled.Entityid != 0 ? entities->GetEntity<EmptyLogic>(tiled.Entityid) : nullptr;
    // A construction site already on show is kept, so repeated pushes do not rebuild it. Otherwise
    // the old entity is hidden before its id, the cell's handle to it, is overwritten.
    if (entities != nullptr && !(shown != nullptr && shown->m_data && shown->m_data->AssetPath() == asset)) {
      HideKeepingId(entities, tiled.Entityid);
      tiled.Entityid = NewId();
      auto data = std::make_shared<EmptyData>(tiled.Entityid, tiled.id, tiled.contorller.OwnerId, tiled.position,
                                              pf::Quat::identity(), asset);
      EntityExtension::ShowConstruction<EmptyLogic>(entities, data);
    }
  } else if (tiled.IsCenter() && b.tid == kCity) {
    const std::string model = CityModel(b);
    CastleLogic* current = entities != nullptr && tiled.Entityid != 0 ? entities->GetEntity<CastleLogic>(tiled.Entityid) : nullptr;
    const std::shared_ptr<CastleData> shownData = current != nullptr ? current->Data() : nullptr;
    // The castle stays when its model is unchanged, or when the default model is asked for and the
    // castle was created by the tutorial.
    const bool keep = shownData && (shownData->AssetPath() == model ||
                                    (model == GameDef::MapZHdiban && shownData->isTutorialCreate));
    if (!keep && entities != nullptr) {
      HideKeepingId(entities, tiled.Entityid);
      tiled.Entityid = NewId();
      auto data = std::make_shared<CastleData>(tiled.Entityid, tiled.position, b, model);
      EntityExtension::ShowEntity<CastleLogic>(entities, model, EntityGroup::Castle, data);
    }
    // A new castle receives the whole building; a kept one still holds its old data, so the title
    // level is carried over by hand.
    if (keep && b.data.is_object()) {
      if (auto it = b.data.find("title_lv"); it != b.data.end()) {
        if (const std::optional<int32_t> title = JsonText::IntFromText(*it)) {
          Json& into = shownData->MutableBuilding().data;
          if (!into.is_object()) into = Json::object();
          into["title_lv"] = *title;
        }
      }
    }
    // The city as it stands: the inner cells are written while its list is read.
    const Building city = b;
    const GameConfigComponent* tables = GameEntry::GameCfg();
    auto edifice = city.data.is_object() ? city.data.find("edifice") : city.data.end();
    if (map && tables != nullptr && city.data.is_object() && edifice != city.data.end() && edifice->is_array()) {
      const int cx = tiled.pos[0];
      const int cy = tiled.pos[1];
      for (const Json& element : *edifice) {
        const std::optional<int32_t> e = JsonText::IntFromText(element);
        const BuildingsConfig* row = e ? tables->GetConfig<BuildingsConfig>(*e, "buildings") : nullptr;
        // One unknown id or short offset skips that inner building alone.
        if (row == nullptr || row->id <= 0 || row->offset.size() < 2) continue;
        const int dx = row->offset[0];
        const int dy = row->offset[1];
        // Moves the target one column right when it lies in another row and that row is even. From
        // city (20, 11), offset (-1, 1) leads to (20, 12); from (20, 10) it leads to (19, 11),
        // without the shift.
        const int k = dy != 0 && ((cy + dy) & 1) == 0 ? 1 : 0;
        Tiled* target = ListedCell(map.get(), cx + dx + k, cy + dy);
        if (target == nullptr || target == &tiled) continue;
        // Keeps the city's owner, group and centre. The centre is what the empty-cell case below
        // matches when it clears the cells around a removed building.
        Building inner = city;
        inner.tid = kAround;
        inner.indexid = *e;
        SetTiledOwnerStatus(inner, *target);
      }
    }
  } else if (b.tid == kNone || b.tid == kResource) {
    // Smoke appears just when a model was really on show, so a cell that was empty already stays
    // quiet.
    if (IsShown(entities, tiled.Entityid)) {
      entities->HideEntity(tiled.Entityid);
      const std::string smoke(tiled.Status != TiledStatus::None ? GameDef::FX_WorldMap_chaichu_somke_1
                                                                 : GameDef::FX_WorldMap_chaichu_somke_7);
      auto data = std::make_shared<EmptyData>(NewId(), tiled.id, tiled.Handler(), tiled.position, pf::Quat::identity(),
                                              std::string(GameDef::FX_WorldMap_gjfanwei_tishi));
      EntityExtension::ShowEntity<EmptyLogic>(entities, smoke, EntityGroup::Effect, data);
    }
    // Cleared even if nothing was shown, so that preload comes out true below.
    tiled.Entityid = 0;
    if (map) {
      for (Tiled* n : map->GetAreaTileds(tiled.pos, 1)) {
        // Picks the direct neighbours that name this cell as their centre. Their entities go with
        // the building, but their building records are not changed here. The size test guards the
        // two index reads.
        if (n == &tiled || n->building.tid != kAround || n->building.center.size() < 2 ||
            n->building.center[0] != tiled.pos[0] || n->building.center[1] != tiled.pos[1])
          continue;
        HideKeepingId(entities, n->Entityid);
        n->Entityid = 0;
      }
    }
  } else if (tiled.IsCenter()) {
    const TilesConfig* row = MapServices::Tiles(b.id);
    const std::string model = BuildingModel(row, tiled.i32Ground());
    if (!model.empty() && entities != nullptr) {
      const auto* current = tiled.Entityid != 0 ? entities->GetEntity<BuildLogic>(tiled.Entityid) : nullptr;
      const std::shared_ptr<BuildData> shownData = current != nullptr ? current->Data() : nullptr;
      // An unchanged model keeps the entity, its id and its data.
      if (!(shownData && shownData->AssetPath() == model)) {
        HideKeepingId(entities, tiled.Entityid);
        tiled.Entityid = NewId();
        // row cannot be null here: BuildingModel returns "" without a row, and an empty model was
        // ruled out above.
        std::string name = row->name;
        if (b.data.is_object()) {
          // A name in the building's data wins over the table's; a null one leaves the table's in
          // place.
          if (auto it = b.data.find("name"); it != b.data.end() && !it->is_null()) name = JsonText::Text(*it);
        }
        const std::array<int32_t, 2>* target = tiled.BridgeTarget();
        // With no bridge target, or one off the map, BuildingYaw receives null.
        const Tiled* first = target != nullptr && map && map->Contains((*target)[0], (*target)[1])
                                 ? map->GetTiledByPos((*target)[0], (*target)[1])
                                 : nullptr;
        auto data = std::make_shared<BuildData>(tiled.Entityid, tiled.position, tiled.id, tiled.Handler(), b.gid,
                                                std::move(name), static_cast<BuildTid>(b.tid), std::nullopt, model);
        data->SetRotation(pf::Quat::Euler(0, tiled.BuildingYaw(first), 0));
        EntityExtension::ShowEntity<BuildLogic>(entities, UT_Helper::Format(GameDef::TiledModelPath, model),
                                                EntityGroup::Build, data);
      }
    }
  }

  // Footprint: every listed cell holds the centre's building as it stands. A footprint cell
  // carries its centre's list; it does not write its own copy over its siblings.
  const Building centre = tiled.building;
  // Evaluated after the cases above, since they set or clear Entityid. A hidden model with a kept
  // id still counts as having one.
  const bool preload = centre.tid == kResource || tiled.Entityid == 0;
  if (tiled.IsCenter()) {
    for (const auto& p : centre.pos_list) {
      Tiled* part = ListedCell(map.get(), p[0], p[1]);
      if (part == nullptr || part == &tiled) continue;
      SetTiledOwnerStatus(centre, *part);
      part->ResetPreLoadObj(preload);
    }
  }
  tiled.ResetPreLoadObj(preload);
}

// --- walls --------------------------------------------------------------------------------------

namespace {

// Hides the wall stored under the key and drops the entry.
void DropWall(std::map<int64_t, std::array<int, 2>>& walls, int64_t key) {
  auto it = walls.find(key);
  // A missing key is fine, so callers can drop both orders of a pair without checking which one
  // exists.
  if (it == walls.end()) return;
  int id = it->second[0];
  tiled::HideShown(id);
  walls.erase(it);
}

// Shows the wall of a level between the cell and its neighbour under a new id; the id.
int ShowWall(Tiled& cell, const Tiled& neighbour, int level) {
  pf::EntityComponent* entities = GameEntry::Entity();
  const int id = NewId();
  if (entities == nullptr) return id;
  const std::string asset = UT_Helper::Format(GameDef::field2_wall_B_lv, std::to_string(level));
  // The wall stands at the first cell and turns about the vertical axis towards the neighbour, so
  // swapping the two cells moves it.
  const pf::Quat turn = pf::Quat::Euler(0, UT_Helper::GetAngle(cell.position, neighbour.position, pf::Vec3::forward()), 0);
  auto data = std::make_shared<EmptyData>(id, cell.id, cell.Handler(), cell.position, turn, asset);
  EntityExtension::ShowEntity<EmptyLogic>(entities, asset, EntityGroup::Build, data);
  return id;
}

}  // namespace

// Keeps at most one wall per pair of neighbouring wall cells, stored under the order in which it
// was first built together with its level. Both orders are therefore looked up before a wall is
// added, raised or dropped.
void GameScene::ReBuildBlock(Tiled& tiled) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  for (Tiled* n : map->GetAreaTileds(tiled.pos, 1)) {
    if (n == &tiled) continue;
    const int64_t key = BlockKey(tiled.id, n->id);
    const int64_t key2 = BlockKey(n->id, tiled.id);
    if (tiled.building.tid != kBlock) {
      DropWall(_blockBuild, key);
      DropWall(_blockBuild, key2);
      continue;
    }
    // When a cell stops being a wall, the call made for that cell drops the shared walls, not the
    // one made for its neighbour.
    if (n->building.tid != kBlock) continue;
    // Group 0 does not count as a shared group: two cells with gid 0 and different owners get no
    // wall between them.
    const bool oneSide = tiled.building.owner == n->building.owner ||
                         (tiled.building.gid != 0 && tiled.building.gid == n->building.gid);
    const int level = WallLevel(tiled);
    const int other = WallLevel(*n);
    if (!oneSide || level < 1 || other < 1) continue;
    auto first = _blockBuild.find(key);
    auto second = _blockBuild.find(key2);
    if (first == _blockBuild.end() && second == _blockBuild.end()) {
      // A new wall takes the higher level: cells of level 2 and 4 get a level 4 wall.
      const int wallLevel = std::max(level, other);
      _blockBuild[key] = {ShowWall(tiled, *n, wallLevel), wallLevel};
      continue;
    }
    // Replaces the wall inside its existing entry, so the key stays the same whichever order it
    // was stored under.
    auto raise = [&](std::array<int, 2>& wall) {
      int id = wall[0];
      tiled::HideShown(id);
      wall = {ShowWall(tiled, *n, level), level};
    };
    // A wall is raised but not lowered here: one stored at level 3 becomes 5 when this cell has
    // level 5, and stays at 3 when the cell has level 2.
    if (first != _blockBuild.end() && first->second[1] < level) {
      raise(first->second);
    } else if (second != _blockBuild.end() && second->second[1] < level) {
      raise(second->second);
    }
  }
}

// Drops the walls to all neighbours whatever the cell's building is, for cells that are still
// walls but whose model is not shown.
void GameScene::clearBlock(Tiled& tiled) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  for (Tiled* n : map->GetAreaTileds(tiled.pos, 1)) {
    if (n == &tiled) continue;
    DropWall(_blockBuild, BlockKey(tiled.id, n->id));
    DropWall(_blockBuild, BlockKey(n->id, tiled.id));
  }
}

// --- defender effect ----------------------------------------------------------------------------

void GameScene::RefreshDefendEffect(Tiled* tiled) {
  // Shows the effect of one defender, the last in the list. In the empty type, or with no
  // defender, the effect is cleared instead.
  if (tiled == nullptr) return;
  if (!isInEmptyType()) {
    const std::vector<int64_t>& list = tiled->building.defend_list;
    // Searched from the back and past zero entries: {7, 9, 0} yields 9, and a list of zeros counts
    // as no defender.
    auto last = std::find_if(list.rbegin(), list.rend(), [](int64_t guid) { return guid != 0; });
    if (last != list.rend()) {
      const std::shared_ptr<Ground> map = GetGround();
      const std::shared_ptr<TroopData> d = map ? map->GetTroopData(*last) : nullptr;
      // A defender whose troop is not known on the map leaves the present effect as it is, neither
      // replaced nor cleared.
      if (!d) return;
      tiled->PlayDefendEffect(std::string(DefendEffect(d->TroopInfo().arm_type)));
      return;
    }
  }
  tiled->ClearDefendEffect();
}

}  // namespace hm
