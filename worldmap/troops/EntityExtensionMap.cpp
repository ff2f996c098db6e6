/*
 * Stages troops, monsters and the player's city on the world map for the tutorial, without a
 * server record behind them. The calls that place something resolve a position to a cell of the
 * current ground, build a record, and pass it to EntityExtension, which shows the entity under a
 * newly drawn id; when something is lacking they return 0 or do nothing. A staged troop is then
 * driven by its entity id: the status call rewrites the record the entity shares and makes the
 * entity follow it. Copies of the player's own troop also announce themselves through an event.
 * The same operations are bound to Lua twice, as functions and as methods of the entity component.
 */
#include "worldmap/troops/EntityExtensionMap.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/config/CampConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/HeroConfig.h"
#include "foundation/config/MonsterConfig.h"
#include "foundation/config/Parameter.h"
#include "foundation/config/TeamConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/CastleData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/MonsterData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/Building.h"
#include "foundation/records/Troop.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/player/MainPlayer.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaStack.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/MonsterLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;
using Cell = std::array<int32_t, 2>;
using EC = pf::EntityComponent;
using EX = EntityExtension;

// Given to a copied troop that is placed away from the player's city.
constexpr int kStatusStop = 2;
// The two tie statuses share their handling: the troop stands on the end cell, is shifted back
// from its centre, and takes its duration from a parameter when none is given.
constexpr int kStatusBattleTie = 7;
constexpr int kStatusDefenceTie = 8;
constexpr int kStatusOccupy = 10;
constexpr int kBuildingCity = 3;

// Returns a shared pointer, which callers keep in a local for as long as they use cells taken from
// it.
std::shared_ptr<Ground> Map() { return GameScene::Instance()->GetGround(); }

// A position truncated to a cell; none for a component that is not a finite int.
std::optional<Cell> ToCell(pf::Vec2 pos) {
  auto part = [](float v) -> std::optional<int32_t> {
    // Converting a float outside the int range is undefined, so it is refused first. The upper
    // test is >= because INT32_MAX becomes 2147483648 as a float, one more than an int can hold.
    if (!std::isfinite(v) || v <= static_cast<float>(std::numeric_limits<int32_t>::min()) ||
        v >= static_cast<float>(std::numeric_limits<int32_t>::max()))
      return std::nullopt;
    // Truncates toward zero: 6.9 gives 6, and -0.5 gives 0, so a slightly negative position still
    // lands on cell 0.
    return static_cast<int32_t>(v);
  };
  const std::optional<int32_t> x = part(pos.x), y = part(pos.y);
  if (!x || !y) return std::nullopt;
  return Cell{*x, *y};
}

// Folds three failures into one null result: no map, an unusable position, and a position outside
// the map.
Tiled* CellAt(Ground* map, const std::optional<Cell>& cell) {
  return map != nullptr && cell ? map->GetTiledByPos(*cell) : nullptr;
}

const GameConfigComponent* Config() { return GameEntry::GameCfg(); }

const Parameter* ParameterRow(std::string_view key) {
  const GameConfigComponent* cfg = Config();
  return cfg != nullptr ? cfg->GetParameterConfig(key) : nullptr;
}

// A missing row reads as 0, the same as a row holding 0; callers treat both as "not set".
int ParameterInt(std::string_view key) {
  const Parameter* row = ParameterRow(key);
  return row != nullptr ? row->ParseInt() : 0;
}

int ParameterElementInt(std::string_view key, size_t index) {
  const Parameter* row = ParameterRow(key);
  return row != nullptr ? Parameter::ParseInt(row->Element(index)) : 0;
}

int64_t ServerMilliseconds() {
  const TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetServerMilliseconds() : 0;
}

// The troop may be null, as it is when a destroyed one is announced. Without an event component
// nothing is sent.
void FireTutorialTroop(std::shared_ptr<TroopData> troop, bool isDestroy) {
  if (pf::EventComponent* event = GameEntry::Event())
    event->Fire(nullptr, TutorialTroopStatusChangedArgs::Create(std::move(troop), isDestroy));
}

// The appearance effect on the troop's cell; its id.
int ShowAppearEffect(EC* entity, pf::Vec3 position, const char* asset) {
  auto data = std::make_shared<EffectData>(EX::GenerateSerialId(entity), position,
                                           EntityExtensionMap::kAppearSeconds, nullptr, false, 0);
  // Read before the data is moved into the show call, after which the pointer is empty.
  const int id = data->Id();
  EX::ShowComEntity<EffectLogic>(entity, asset, std::move(data), EntityGroup::Effect);
  return id;
}

// A staged troop's record, optional appearance effect and show, in the order the ids are drawn.
int ShowStagedTroop(EC* entity, Tiled* cell, const Troop& troop, const std::optional<pf::Quat>& rotation,
                    bool isShowEff, const char* effect, bool isCopy, int& effId) {
  // The troop draws its id first and the effect second. The event goes out before the entity is
  // shown and carries the same shared record, so listeners see later changes to it; the record is
  // moved away last, when nothing here needs it any more.
  auto record = std::make_shared<TroopData>(EX::GenerateSerialId(entity), cell->position, troop);
  if (rotation) record->SetRotation(*rotation);
  if (isShowEff) effId = ShowAppearEffect(entity, cell->position, effect);
  if (isCopy) FireTutorialTroop(record, false);
  return EX::ShowTroopEntity<TroopLogic>(entity, std::move(record));
}

Json PosJson(const Cell& c) { return Json::array({c[0], c[1]}); }


}  // namespace

// Builds a troop with one hero from nothing but a hero id. A green one gets the player's id as its
// owner, another gets the hero's configured name instead. No event is fired for either, as it is
// not a copy of the player's troop.
int EntityExtensionMap::ShowTroopHeroEntityByTutorial(EC* entity, int heroTid, pf::Vec2 pos, bool isShowGreenHud,
                                                      std::optional<pf::Quat> rotation, bool isShowEff, int& effId) {
  // Cleared before the first return, so a failed call reports no effect either.
  effId = 0;
  const std::optional<Cell> at = ToCell(pos);
  const std::shared_ptr<Ground> map = Map();
  Tiled* cell = CellAt(map.get(), at);
  if (cell == nullptr) return 0;

  Troop troop;
  if (isShowGreenHud) {
    const MainPlayer* player = MainPlayer::Instance();
    troop.aid = player != nullptr ? player->id : 0;
  } else if (const GameConfigComponent* cfg = Config()) {
    troop.name = cfg->GetHeroConfig(heroTid).name;  // no row: an all-empty record
  }
  troop.cur_pos = std::vector<int32_t>{(*at)[0], (*at)[1]};
  troop.heros = std::vector<std::optional<TroopHero>>{TroopHero{}};
  (*troop.heros)[0]->tid = heroTid;
  // A city position that matches no cell, since this troop belongs to no city.
  troop.city_pos = std::vector<int32_t>{-1, -1};
  return ShowStagedTroop(entity, cell, troop, rotation, isShowEff, isShowGreenHud ? kAppearGreenHud : kAppearOther,
                         false, effId);
}

// Shows a copy of one of the player's troops with its first hero replaced by the tutorial's
// default hero. It returns 0 before drawing an id if the troop, the hero parameter, a first hero
// to replace, or the cell is lacking.
int EntityExtensionMap::ShowMyTroopEntityByTutorial(EC* entity, int troopIndex, pf::Vec2 pos,
                                                    std::optional<pf::Quat> rotation, bool isShowEff, int& effId) {
  effId = 0;
  const MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr || !player->troops) return 0;
  const Troop* found = nullptr;
  for (const auto& [key, troop] : *player->troops) {
    // troopIndex counts from 1 and GetTroopIndex from 0, so a request for troop 1 looks for index
    // 0.
    if (UT_Helper::GetTroopIndex(troop.guid) == troopIndex - 1) {
      found = &troop;
      break;
    }
  }
  if (found == nullptr) return 0;
  const int hero = ParameterElementInt(Parameter::Default_Camp_Hero, 0);
  if (hero <= 0) return 0;
  // The first hero is written through further down, so the list, its first place and the value in
  // it must exist.
  if (!found->heros || found->heros->empty() || !(*found->heros)[0]) return 0;

  const std::optional<Cell> at = ToCell(pos);
  const std::shared_ptr<Ground> map = Map();
  Tiled* cell = CellAt(map.get(), at);
  if (cell == nullptr) return 0;

  // A value copy: the player's own record keeps its heroes.
  Troop copy;
  // Fields are copied one by one. The guid, route and status_data are not among them, so the copy
  // does not carry the identity or the march of the real troop.
  copy.aid = found->aid;
  copy.name = found->name;
  copy.gid = found->gid;
  copy.type = found->type;
  copy.arm_type = found->arm_type;
  copy.status = found->status;
  copy.siege = found->siege;
  copy.speed = found->speed;
  copy.hurt_end_time = found->hurt_end_time;
  copy.deploy_time = found->deploy_time;
  copy.city_pos = found->city_pos;
  copy.deploy_pos = found->deploy_pos;
  copy.heros = found->heros;
  copy.is_completed_back = found->is_completed_back;
  copy.action_type = found->action_type;
  copy.cur_pos = std::vector<int32_t>{(*at)[0], (*at)[1]};
  (*copy.heros)[0]->tid = hero;
  // On the city cell the copy keeps the status of the real troop; elsewhere it is set to stopped,
  // as the real status need not suit a place chosen by the tutorial.
  const bool onCity = player->city_pos && player->city_pos->size() >= 2 && (*player->city_pos)[0] == (*at)[0] &&
                      (*player->city_pos)[1] == (*at)[1];
  if (!onCity) copy.status = kStatusStop;
  return ShowStagedTroop(entity, cell, copy, rotation, isShowEff, kAppearGreenHud, true, effId);
}

// Puts a staged troop into a status as if the server had sent it: fills the times and the route,
// updates the path, then lets the entity refresh and change state. The record has to be complete
// before the entity is told, since the entity works from that record.
void EntityExtensionMap::SetHeroEntityStatusByTutorial(EC* entity, int entityId, std::optional<pf::Vec2> endPos,
                                                       int status, float duration, std::optional<pf::Quat> rotation,
                                                       bool isPosDelta) {
  // Read once, so the start times in status_data and route agree and the end time counts from the
  // same moment.
  const int64_t now = ServerMilliseconds();
  const bool tie = status == kStatusBattleTie || status == kStatusDefenceTie;
  if (!std::isfinite(duration) || duration < 0) duration = 0;
  // A tie without a duration takes the parameter's value in seconds. The check after it catches a
  // negative parameter.
  if (duration <= 0 && tie) duration = static_cast<float>(ParameterInt(Parameter::Team_Draw_Time));
  if (!std::isfinite(duration) || duration < 0) duration = 0;

  auto* logic = entity != nullptr ? entity->GetEntity<TroopLogic>(entityId) : nullptr;
  if (logic == nullptr || !logic->TroopInfo()) return;
  TroopData& record = *logic->TroopInfo();
  Troop& troop = record.MutableTroopInfo();

  Cell from{0, 0};
  if (troop.cur_pos && troop.cur_pos->size() >= 2) from = {(*troop.cur_pos)[0], (*troop.cur_pos)[1]};
  Cell to = from;
  if (endPos) {
    if (const std::optional<Cell> end = ToCell(*endPos)) to = *end;
    // In a tie the troop does not march: start and end are both the end cell, and the distance
    // becomes 0.
    if (tie) from = to;
  }

  // Milliseconds in 64 bits; a duration past 1e15 ms is held there rather than overflowing.
  constexpr double kMaxMillis = 1e15;
  // The product is taken in double and capped before the cast, because a large float times 1000
  // could exceed 64 bits. With 2.5 s the end time is now + 2500.
  const double millis = std::min(static_cast<double>(duration) * 1000.0, kMaxMillis);
  const int64_t end = now + static_cast<int64_t>(millis);
  const Json path = Json::array({PosJson(from), PosJson(to)});
  // The distance is the sum of the column and row differences, not hex steps: from (5, 5) to (8,
  // 6) it is 3 + 1 = 4.
  Json route = {{"distance", std::abs(from[0] - to[0]) + std::abs(from[1] - to[1])},
                {"from_pos", PosJson(from)},
                {"path", path},
                {"start_time", now},
                {"target_pos", PosJson(to)}};
  // The times are written as text here, while the route above holds its start as a number.
  troop.status_data = Json{{"start_time", std::to_string(now)}, {"end_time", std::to_string(end)}};
  troop.route = std::move(route);

  const std::shared_ptr<Ground> map = Map();
  Tiled* cell = map ? map->GetTiledByPos(from) : nullptr;
  if (cell == nullptr) return;
  // Stays without a value when the map finds no route between the cells, which is distinct from a
  // route with no cells in it.
  TroopData::Route cells;
  if (std::optional<std::vector<Tiled*>> next = map->GetRouteNextTileds(from, path)) {
    cells.emplace();
    for (Tiled* t : *next) cells->push_back(pf::Ref<Tiled>(t));
  }
  record.UpdataRute(cell->position, std::move(cells));
  troop.status = status;
  if (rotation) record.SetRotation(*rotation);

  // The capture effect stands on the start cell and gets the same duration as the status, so the
  // two end together.
  if (status == kStatusOccupy) {
    auto effect = std::make_shared<EffectData>(EX::GenerateSerialId(entity), cell->position, duration, nullptr,
                                               false, 0);
    EX::ShowComEntity<EffectLogic>(entity, std::string(GameDef::FX_WorldMap_Capture_01_Loop), std::move(effect),
                                   EntityGroup::Effect);
  }
  // Moves the troop backwards along its own facing by TiledOffset. It depends on the rotation set
  // a few lines earlier, so it must stay after it.
  if (tie || isPosDelta) record.offsetPosition = record.Rotation() * pf::Vec3{0, 0, -GameDef::TiledOffset};
  logic->RefreshTroopStatus();
  logic->ChangeState(status);
  // Set after the state change, so the state is entered with the old position and the end cell is
  // recorded as current afterwards.
  record.SetCurPos(to);
  if (record.isTutorialSimulateMyTroop()) FireTutorialTroop(logic->TroopInfo(), false);
}

void EntityExtensionMap::DestroyEntityByTutorial(EC* entity, int entityId) {
  if (entity == nullptr || !entity->HasEntity(entityId)) return;
  // The record is read while the entity still exists; after HideEntity there would be nothing left
  // to ask whether it was the player's copy.
  if (auto* troop = entity->GetEntity<TroopLogic>(entityId);
      troop != nullptr && troop->TroopInfo() && troop->TroopInfo()->isTutorialSimulateMyTroop())
    FireTutorialTroop(nullptr, true);
  entity->HideEntity(entityId);
}

// Shows a monster whose model comes from the first hero of its team and whose arm type comes from
// the team's element. Every row and value is checked before an id is drawn, so a failed call
// returns 0 without using one up.
int EntityExtensionMap::ShowMonsterEntityByTutorial(EC* entity, int monsterId, int teamId, pf::Vec2 pos) {
  const std::shared_ptr<Ground> map = Map();
  Tiled* cell = CellAt(map.get(), ToCell(pos));
  if (cell == nullptr) return 0;
  const GameConfigComponent* cfg = Config();
  if (cfg == nullptr) return 0;
  const MonsterConfig* monsterRow = cfg->GetConfig<MonsterConfig>(monsterId, "monsters");
  const TeamConfig* team = cfg->GetConfig<TeamConfig>(teamId, "teams");
  if (monsterRow == nullptr || team == nullptr || team->heroes.empty()) return 0;
  const std::string model = cfg->GetHeroConfig(team->heroes.front().id).sceneStoneModel;
  if (model.empty()) return 0;
  const std::optional<int> element = GameDef::ElementCode(team->element);
  if (!element) return 0;

  // One id serves both the monster record and the entity data, so the two refer to the same
  // object.
  const int id = EX::GenerateSerialId(entity);
  Monster monster;
  monster.entityid = id;
  monster.tid = monsterId;
  if (const Parameter* row = ParameterRow(Parameter::Guide_Use_Army_Dec)) monster.act_id = row->Integer().value_or(0);
  monster.defencer = Json{{"arm_type", std::to_string(*element)}};
  auto data = std::make_shared<MonsterData>(id, 0, monsterId, cell->id, monster, cell->position,
                                            pf::Quat::AngleAxis(static_cast<float>(monsterRow->Rotation),
                                                                pf::Vec3{0, 1, 0}));
  return EX::ShowMonsterEntity<MonsterLogic>(entity, model, std::move(data));
}

// Places the player's city on its cell unless something already stands there. The building is also
// written to the surrounding cells, so a hit on one of them can be led back to the centre.
void EntityExtensionMap::TryShowMainCity(EC* entity) {
  const std::shared_ptr<Ground> map = Map();
  const MainPlayer* player = MainPlayer::Instance();
  if (!map || player == nullptr || !player->city_pos || player->city_pos->size() < 2) return;
  const Cell city{(*player->city_pos)[0], (*player->city_pos)[1]};
  Tiled* cell = map->GetTiledByPos(city);
  // This check and the assignment of Entityid below make a repeated call harmless: the second one
  // finds the cell taken, even while the first city is still loading.
  if (cell == nullptr || cell->Entityid != 0) return;
  // A group id beyond 32 bits names no camp row.
  if (player->gid < std::numeric_limits<int32_t>::min() || player->gid > std::numeric_limits<int32_t>::max()) return;
  const GameConfigComponent* cfg = Config();
  const CampConfig* camp = cfg != nullptr ? cfg->GetConfig<CampConfig>(static_cast<int32_t>(player->gid)) : nullptr;
  if (camp == nullptr) return;
  const std::string asset = UT_Helper::Format(camp->FactionMainCity, "1");

  const int id = EX::GenerateSerialId(entity);
  cell->Entityid = id;
  Building building;
  building.center = {city[0], city[1]};
  building.tid = kBuildingCity;
  building.hp = 100;
  building.max_hp = 100;
  building.owner = player->id;
  building.gid = player->gid;
  building.data = Json();
  building.name = player->name;

  // Odd rows are shifted by half a cell, so the diagonal neighbours depend on the row. Around (5,
  // 3) they are (5, 4), (6, 4), (5, 2), (6, 2); around (5, 4) they are (4, 5), (5, 5), (4, 3), (5,
  // 3). Left and right are the same in both.
  static constexpr std::array<std::array<Cell, 6>, 2> kNeighbours{{
      {{{-1, 1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}}},  // even row
      {{{0, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {1, -1}}},    // odd row
  }};
  cell->building = building;
  // The lowest bit of the row picks the table. Neighbours beyond the map edge are skipped, and the
  // rest get a copy whose centre is still the city's cell.
  for (const Cell& d : kNeighbours[city[1] & 1])
    if (Tiled* n = map->GetTiledByPos(city[0] + d[0], city[1] + d[1])) n->building = building;

  auto data = std::make_shared<CastleData>(id, cell->position, building, asset);
  // Set before the data is moved into the show call, so the entity has the flag from its start.
  data->isTutorialCreate = true;
  EX::ShowComEntity<CastleLogic>(entity, asset, std::move(data), EntityGroup::Castle);
}

namespace {

std::optional<pf::Quat> ToQuat(const std::optional<pf::Vec4>& v) {
  // No value stays no value, which leaves the troop's own rotation in place; a default quaternion
  // would count as a rotation that was asked for.
  if (!v) return std::nullopt;
  return pf::Quat(v->x, v->y, v->z, v->w);
}

// One list of bindings for both Lua forms. `add` decides whether an entry becomes a function or a
// method; the entity component is the first parameter in either case.
template <class C, class Add>
void StagingOperations(C& cls, Add add) {
  using R = pf::LuaReturns;
  using Q = std::optional<pf::Vec4>;
  add(cls, "ShowTroopHeroEntityByTutorial",
      [](EC* e, int heroTid, pf::Vec2 pos, bool greenHud, Q rotation, std::optional<bool> isShowEff) {
        int effId = 0;
        // Lua has no output parameters, so the entity id and the effect id come back as two
        // results. An omitted isShowEff counts as false.
        const int id = EntityExtensionMap::ShowTroopHeroEntityByTutorial(e, heroTid, pos, greenHud, ToQuat(rotation),
                                                                         isShowEff.value_or(false), effId);
        return R{{pf::LuaValue(id), pf::LuaValue(effId)}};
      });
  add(cls, "ShowMyTroopEntityByTutorial",
      [](EC* e, int troopIndex, pf::Vec2 pos, Q rotation, std::optional<bool> isShowEff) {
        int effId = 0;
        const int id = EntityExtensionMap::ShowMyTroopEntityByTutorial(e, troopIndex, pos, ToQuat(rotation),
                                                                       isShowEff.value_or(false), effId);
        return R{{pf::LuaValue(id), pf::LuaValue(effId)}};
      });
  add(cls, "SetHeroEntityStatusByTutorial",
      [](EC* e, int entityId, std::optional<pf::Vec2> endPos, int status, std::optional<float> duration, Q rotation,
         std::optional<bool> isPosDelta) {
        // An omitted duration becomes 0, which in a tie selects the configured time.
        EntityExtensionMap::SetHeroEntityStatusByTutorial(e, entityId, endPos, status, duration.value_or(0),
                                                          ToQuat(rotation), isPosDelta.value_or(false));
      });
  add(cls, "DestroyEntityByTutorial", [](EC* e, int entityId) { EntityExtensionMap::DestroyEntityByTutorial(e, entityId); });
  add(cls, "ShowMonsterEntityByTutorial", [](EC* e, int monsterId, int teamId, pf::Vec2 pos) {
    return EntityExtensionMap::ShowMonsterEntityByTutorial(e, monsterId, teamId, pos);
  });
  add(cls, "TryShowMainCity", [](EC* e) { EntityExtensionMap::TryShowMainCity(e); });
}

}  // namespace

// After this, scripts can write EntityExtension.TryShowMainCity(entity) or
// entity:TryShowMainCity() for the same call.
void EntityExtensionMap::RegisterLua(pf::LuaState& state) {
  pf::LuaClass<void> extension(state, "EntityExtension");
  StagingOperations(extension, [](auto& cls, const char* name, auto f) { cls.Function(name, f); });
  pf::LuaClass<EC, pf::Component> service(state, "pf.EntityComponent");
  StagingOperations(service, [](auto& cls, const char* name, auto f) { cls.Method(name, f); });
}

// Passes on the address of RegisterLua without running it here, so no Lua state is needed at this
// point.
void EntityExtensionMap::InstallLuaExport() { LuaHost::AddExporter(&EntityExtensionMap::RegisterLua); }

}  // namespace hm
