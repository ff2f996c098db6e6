// The map pushes of cells, troops and monsters: cell control, troops and monsters entering,
// moving and leaving the view, and the troop and monster queries the screens and HUDs ask.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/MonsterConfig.h"
#include "foundation/config/TeamConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/Monster.h"
#include "foundation/entity/MonsterData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/records/Morale.h"
#include "foundation/time/TimerComponent.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/MonsterLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;

// Applies the map pushes to the current Ground and answers troop and monster queries from the same
// state. The handlers take the push's first element, work through its entries one by one, and pass
// over an unusable entry without giving up the rest. Troop records live in the Ground, which also
// tracks the troops parked on cells. A monster is held twice, as a guid-to-cell entry in
// _monsterDic and as a record in that cell's monsters, so placing or removing one has to consider
// both. Entities are hidden before the id or record that names them is dropped, since nothing else
// leads back to them.
constexpr int kStatusDefend = 11;
constexpr int kBuildingResource = 1;

// The push's first element; null when it is missing or null.
const Json* FirstItem(pf::BaseEventArgs& e) {
  // Any other event type fails the cast and reads like an empty push. The pointer refers to the
  // push's own data, so handlers use it within the call and do not store it.
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || push->Data()[0].is_null()) return nullptr;
  return &push->Data()[0];
}

// A member that is present but null still gives a pointer, to a JSON null, so callers that care
// test is_null themselves.
const Json* Member(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it != object.end() ? &*it : nullptr;
}

// Absent and unreadable both come back as nullopt, so callers cannot tell the two apart.
std::optional<int32_t> IntMember(const Json& object, std::string_view key) {
  const Json* v = Member(object, key);
  return v != nullptr ? JsonText::IntFromText(*v) : std::nullopt;
}

std::optional<int64_t> LongMember(const Json& object, std::string_view key) {
  const Json* v = Member(object, key);
  return v != nullptr ? JsonText::LongFromText(*v) : std::nullopt;
}

// The cell of a [column, row] value; null when the value is no position or names no cell.
Tiled* CellAt(Ground& map, const Json* value) {
  if (value == nullptr) return nullptr;
  const std::optional<std::vector<int32_t>> pos = JsonMapper::Position(*value);
  // Contains runs before the lookup, so coordinates outside the map never reach GetTiledByPos.
  if (!pos || pos->size() < 2 || !map.Contains((*pos)[0], (*pos)[1])) return nullptr;
  return map.GetTiledByPos((*pos)[0], (*pos)[1]);
}

void Skip(std::string_view where, std::string_view key, std::string_view why) {
  pf::Log::Error(pf::Cat("[GameScene.", where, "] Entry ", key, " skipped: ", why));
}

// Id 0 stands for no entity. An entity still loading counts as shown, so it can be hidden before
// it appears and is not requested a second time.
bool Shown(pf::EntityComponent* entity, const TroopData& d) {
  return entity != nullptr && d.Id() != 0 && (entity->HasEntity(d.Id()) || entity->IsLoadingEntity(d.Id()));
}

// Hides the record's entity when the entity service holds it and forgets its id.
void HideTroop(pf::EntityComponent* entity, TroopData& d) {
  // The hide needs the id, so it must come before ClearEntityId.
  if (Shown(entity, d)) entity->HideEntity(d.Id());
  d.ClearEntityId();
}

// A number or the text of one; false with a reason otherwise.
bool Number(const Json& v, int64_t& out, std::string& err) {
  const std::optional<int64_t> n = JsonText::LongFromText(v);
  if (!n) err = "not an integer";
  // On failure out keeps the value it had, because value_or falls back to out itself.
  out = n.value_or(out);
  return n.has_value();
}
bool Number(const Json& v, int32_t& out, std::string& err) {
  const std::optional<int32_t> n = JsonText::IntFromText(v);
  if (!n) err = "not a 32-bit integer";
  out = n.value_or(out);
  return n.has_value();
}

// Hides a monster's entity when it has a client one the entity service holds.
void HideMonster(const Monster& m) {
  pf::EntityComponent* entity = GameEntry::Entity();
  // PlaceMonster stores id 0 for a monster without an entity, and that fails the first test here,
  // so such a record can be passed in freely.
  if (m.entityid < 0 && entity != nullptr && (entity->HasEntity(m.entityid) || entity->IsLoadingEntity(m.entityid)))
    entity->HideEntity(m.entityid);
}

// The model of a monster whose defenders are the team row `team`: the stone model of the row's
// first hero; empty (with the reason) when the row or its heroes are missing.
std::string MonsterModel(const std::optional<int64_t>& team, std::string& why) {
  const GameConfigComponent* cfg = GameEntry::GameCfg();
  // The range is checked before the cast to 32 bits. Without it a guid of 4294967297 would wrap to
  // 1 and pick the model of team 1.
  if (!team || *team < std::numeric_limits<int32_t>::min() || *team > std::numeric_limits<int32_t>::max()) {
    why = "the defencer guid names no team row";
    return {};
  }
  const TeamConfig* row = cfg != nullptr ? cfg->GetConfig<TeamConfig>(static_cast<int32_t>(*team), "teams") : nullptr;
  if (row == nullptr || row->heroes.empty()) {
    why = pf::Cat("team ", *team, row == nullptr ? " has no row" : " has no heroes");
    return {};
  }
  // cfg needs no test of its own here: a null cfg gives a null row, which has already returned.
  std::string model = cfg->GetHeroConfig(row->heroes.front().id).sceneStoneModel;
  if (model.empty()) why = pf::Cat("hero ", row->heroes.front().id, " has no stone model");
  return model;
}

}  // namespace

// The first matching test wins. For a player with id 7, owner 0 gives 200, owner 7 gives 201
// whatever the gid, owner 9 gives 202 when its gid is in the player's group and 204 otherwise.
// With no player, an owned cell is always 204.
int GameScene::RelationCode(int64_t owner, int64_t gid) {
  if (owner <= 0) return 200;
  const MainPlayer* player = MainPlayer::Instance();
  if (player != nullptr && owner == player->id) return 201;
  if (player != nullptr && player->IsSameGroup(gid)) return 202;
  return 204;
}

// The keys name cells and the values carry their new owner. Cell state changes at once, while the
// territory meshes follow later through the timer at the end.
void GameScene::OnUnits(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstItem(e);
  const std::shared_ptr<Ground> map = GetGround();
  if (item == nullptr || !item->is_object() || !map) return;
  for (auto it = item->begin(); it != item->end(); ++it) {
    const Json& unit = it.value();
    if (!unit.is_object()) {
      Skip("OnUnits", it.key(), "not an object");
      continue;
    }
    const std::optional<int32_t> aid = IntMember(unit, "aid");
    if (!aid) {
      Skip("OnUnits", it.key(), "no integer \"aid\"");
      continue;
    }
    Tiled* cell = map->GetTiledByKey(it.key());
    if (cell == nullptr) {
      Skip("OnUnits", it.key(), "no cell of the map");
      continue;
    }
    const int64_t gid = LongMember(unit, "gid").value_or(0);
    // A missing gid was read as 0, which cannot equal a positive aid, so an entry with aid 12 and
    // no gid still takes ownership. Aid 0, or aid 12 with gid 12, clears the cell.
    if (*aid < 1 || gid == *aid) {
      cell->SetTiledNone();
      continue;
    }
    TiledOwner owner{*aid, gid, {}};
    if (const Json* name = Member(unit, "name"); name != nullptr && !name->is_null()) owner.OwnerName = JsonText::Text(*name);
    cell->SetTiledStatus(owner);
    // Both codes are read back from the cell, not from the push, so they must be computed after
    // the owner has been applied.
    const int buildingColor = RelationCode(cell->building.owner, cell->building.gid);
    const int areaColor = RelationCode(cell->Handler(), cell->Gid());
    cell->SetTiledStatus(buildingColor, areaColor);
    // The building's owner takes precedence: a cell with both a building owner and a controller is
    // Occupied, not Control.
    cell->Status = cell->building.owner > 0       ? TiledStatus::Occupied
                   : cell->contorller.OwnerId > 0 ? TiledStatus::Control
                                                  : TiledStatus::None;
  }
  // One timer serves all pushes that arrive while it is pending, so a burst causes a single mesh
  // rebuild. The callback resets the timer before rebuilding, which lets the next push register a
  // new one.
  if (!timer) {
    if (TimerComponent* timers = GameEntry::Timer()) {
      timer = timers->Register(GameDef::TiledWaitTime, [this] {
        timer.reset();
        updateAreaMesh();
      });
    }
  }
}

// Handles troops and monsters in one list. For a troop, the player's copy and the map record are
// updated first, then its entity and cell are brought in line with them, and the event goes out
// after that.
void GameScene::OnDynamicUnits(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstItem(e);
  const std::shared_ptr<Ground> map = GetGround();
  if (item == nullptr || !item->is_object() || !map) return;
  MainPlayer* player = MainPlayer::Instance();
  // The whole push is dropped here, monsters included. Without a player the push is still
  // processed.
  if (player != nullptr && !player->IsTutorialFakeEntityOver()) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  const int team = Level("team");
  // Built before the loop and destroyed on return, so a single TroopPush spans all the entries.
  const Ground::TroopPush push(*map);
  for (auto it = item->begin(); it != item->end(); ++it) {
    const Json& unit = it.value();
    if (!unit.is_object()) {
      Skip("OnDynamicUnits", it.key(), "not an object");
      continue;
    }
    // The absence of "type" is what marks an entry as a monster.
    if (!unit.contains("type")) {
      PlaceMonster(*map, it.key(), unit);
      continue;
    }
    const std::optional<int64_t> guid = LongMember(unit, "guid");
    const std::optional<int32_t> status = IntMember(unit, "status");
    Tiled* cell = CellAt(*map, Member(unit, "cur_pos"));
    if (!guid || !status || cell == nullptr) {
      Skip("OnDynamicUnits", it.key(), "no guid, status or cell of the map");
      continue;
    }
    const std::optional<int32_t> aid = IntMember(unit, "aid");
    // The player's own troops are held by MainPlayer as well as by the map, so both copies receive
    // the entry.
    if (player != nullptr && aid && *aid == player->id) player->UpdateTroopPos(std::to_string(*guid), unit);
    map->AddOrUpdateTroop(*guid, unit);
    const std::shared_ptr<TroopData> d = map->GetTroopData(*guid);
    if (!d) continue;  // AddOrUpdateTroop logged why
    const Json* route = Member(unit, "route");
    // Three outcomes follow. With team level 2, status 0 takes the troop off view, a nonzero
    // status with a route makes it a moving troop, and status 11 without a route parks it as a
    // defender. A team level of 0 or less hides the troop whatever its status, but its map record
    // is not removed here.
    if (team <= 0 || *status == 0) {
      HideTroop(entity, *d);
      cell->RemoveTroop(*guid);
      map->RemoveOnStopTroop(*guid);
    } else if (route != nullptr && !route->is_null()) {
      if (Shown(entity, *d)) {
        if (auto* logic = entity->GetEntity<TroopLogic>(d->Id())) logic->RefreshTroopStatus();
      } else if (entity != nullptr) {
        // HideTroop may have cleared the id earlier, so the record gets a new one before it is
        // handed over to be shown.
        d->ResetEntityId();
        EntityExtension::ShowTroopEntity<TroopLogic>(entity, d);
      }
      // A moving troop belongs to no cell, so it leaves both the cell's lists and the map's parked
      // list. Otherwise GetTroopPosition could fall back to a cell it has left.
      cell->RemoveEntity(*guid);
      cell->RemoveTroop(*guid);
      map->RemoveOnStopTroop(*guid);
    } else {
      cell->AddOrUpdateTroopData(*guid, d, d->Id());
      map->AddOnStopTroop(*guid, cell);
      // A defender keeps its place in the cell's troop data but loses its entity, unless the
      // building's tid is 1. This runs after AddOrUpdateTroopData, which was given the entity id,
      // so RemoveEntity then takes the entity off the cell.
      if (*status == kStatusDefend && cell->building.tid != kBuildingResource) {
        HideTroop(entity, *d);
        cell->RemoveEntity(*guid);
      }
    }
    FireEvent(DynamicTroopUpdateArgs::Create(*guid), false);
    if (team <= 0) {
      cell->ClearCaptureEffect();
    } else {
      cell->ChekCaptureEffect();
    }
  }
}

// Applies partial changes keyed by troop guid. "cur_pos" and "morale" are handled independently,
// so a bad one does not stop the other, and the event is fired even if neither was usable. With no
// map, the player's own troops are still updated.
void GameScene::OnDynamicUnitChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstItem(e);
  if (item == nullptr || !item->is_object()) return;
  const std::shared_ptr<Ground> map = GetGround();
  MainPlayer* player = MainPlayer::Instance();
  for (auto it = item->begin(); it != item->end(); ++it) {
    const std::optional<int64_t> guid = JsonText::LongFromString(it.key());
    const Json& change = it.value();
    if (!guid || !change.is_object()) {
      Skip("OnDynamicUnitChanged", it.key(), "no guid or not an object");
      continue;
    }
    const std::string text = std::to_string(*guid);
    const bool own = player != nullptr && player->IsPlayerTroop(*guid);
    const std::shared_ptr<TroopData> d = map ? map->GetTroopData(*guid) : nullptr;
    if (const Json* at = Member(change, "cur_pos")) {
      const std::optional<std::vector<int32_t>> pos = JsonMapper::Position(*at);
      if (pos && pos->size() >= 2) {
        if (own) player->UpdateTroopCurPos(text, *pos);
        if (d) d->SetCurPos({(*pos)[0], (*pos)[1]});
      } else {
        Skip("OnDynamicUnitChanged", it.key(), "\"cur_pos\" is no position");
      }
    }
    if (const Json* value = Member(change, "morale")) {
      Morale morale;
      std::string err;
      if (JsonMapper::Read(*value, morale, err)) {
        // A position goes to both the player's copy and the map record, but morale goes to one of
        // them: the player's copy for an own troop, the map record for others.
        if (own) {
          player->UpdateTroopMorale(text, morale);
        } else if (d) {
          d->SetMorale(morale);
        }
      } else {
        Skip("OnDynamicUnitChanged", it.key(), pf::Cat("\"morale\": ", err));
      }
    }
    FireEvent(DynamicTroopUpdateArgs::Create(*guid), false);
  }
}

void GameScene::OnViewLeave(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstItem(e);
  const std::shared_ptr<Ground> map = GetGround();
  if (item == nullptr || !item->is_array() || !map) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  for (const Json& value : *item) {
    const std::optional<int64_t> guid = JsonText::LongFromText(value);
    if (!guid) {
      Skip("OnViewLeave", value.dump(), "no guid");
      continue;
    }
    // The list mixes monster and troop guids without a type. Being registered in _monsterDic is
    // what decides, so a guid unknown there is treated as a troop.
    if (_monsterDic.count(*guid) != 0) {
      MonsterLeave(*guid);
      continue;
    }
    // The parked list is the way to the troop's cell and the record is the way to its entity, so
    // both are used before the removals below.
    if (Tiled* parked = map->GetOnStopTroop(*guid)) parked->RemoveTroop(*guid);
    if (const std::shared_ptr<TroopData> d = map->GetTroopData(*guid)) HideTroop(entity, *d);
    map->RemoveInMoveTroop(*guid);
    map->RemoveOnStopTroop(*guid);
  }
}

// Parses and checks the whole record first, so a rejected entry leaves cells and _monsterDic
// untouched. Then it detaches the monster from an earlier cell, registers the new one, shows an
// entity if needed and clears the cell of other monsters.
void GameScene::PlaceMonster(Ground& map, std::string_view key, const Json& unit) {
  // The record by field name; guid and tid may come as texts of numbers, entityid is the client's.
  Monster m;
  std::string bad;
  JsonMapper::MergeRules rules;
  // The "entityid" hook reports success without writing anything, so a pushed value cannot replace
  // the id used to hide the entity later.
  rules.hooks = {{"guid", [&m](const Json& v, std::string& err) { return Number(v, m.guid, err); }},
                 {"tid", [&m](const Json& v, std::string& err) { return Number(v, m.tid, err); }},
                 {"entityid", [](const Json&, std::string&) { return true; }}};
  rules.onBadValue = [&bad](std::string_view k, const Json&, const std::string& err) {
    // Only the first bad field is kept, as the entry is rejected with a single log line.
    if (bad.empty()) bad = pf::Cat("\"", k, "\": ", err);
  };
  JsonMapper::Merge(unit, m, rules);
  // A field that is absent has no value to report as bad, so the two identifying fields are
  // checked for presence separately.
  if (bad.empty() && (!unit.contains("guid") || !unit.contains("tid"))) bad = "a monster without \"guid\" or \"tid\"";
  if (!bad.empty()) {
    Skip("OnDynamicUnits", key, bad);
    return;
  }
  const Json* defencer = Member(unit, "defencer");
  Tiled* cell = defencer != nullptr && defencer->is_object() ? CellAt(map, Member(*defencer, "cur_pos")) : nullptr;
  if (cell == nullptr) {
    Skip("OnDynamicUnits", key, "no \"defencer\".\"cur_pos\" naming a cell of the map");
    return;
  }
  // A monster registered on another cell has moved: it leaves that cell, so it is shown once.
  if (auto known = _monsterDic.find(m.guid); known != _monsterDic.end()) {
    Tiled* before = known->second.Get();
    if (before != nullptr && before != cell) {
      if (auto gone = before->monsters.find(m.guid); gone != before->monsters.end()) {
        HideMonster(gone->second);
        before->monsters.erase(gone);
      }
    }
  }
  // Overwriting the entry loses the link to the previous cell, so this must follow the move
  // handling above.
  _monsterDic[m.guid] = pf::Ref<Tiled>(cell);
  // A known guid with a new tid is rebuilt: if guid 5 had tid 30 and now comes with tid 31, the
  // old record goes and the block below makes a new one. With the same tid, the existing record
  // and entity stay as they are.
  if (auto same = cell->monsters.find(m.guid); same != cell->monsters.end() && same->second.tid != m.tid) {
    HideMonster(same->second);
    cell->monsters.erase(same);
  }
  if (!cell->HasMonster(m.guid)) {
    m.entityid = 0;
    std::string why;
    const std::string model = MonsterModel(LongMember(*defencer, "guid"), why);
    pf::EntityComponent* entity = GameEntry::Entity();
    // A monster without a model is still stored below, with entityid 0, so MonsterEnterView
    // reports it as in view.
    if (model.empty() || entity == nullptr) {
      pf::Log::Debug(pf::Cat("[GameScene.OnDynamicUnits] Monster ", m.guid, " shows no entity: ",
                             model.empty() ? why : "no entity service"));
    } else {
      const GameConfigComponent* cfg = GameEntry::GameCfg();
      const MonsterConfig* row = cfg != nullptr ? cfg->GetConfig<MonsterConfig>(m.tid, "monsters") : nullptr;
      const float degrees = row != nullptr ? static_cast<float>(row->Rotation) : 0.0f;
      // The id is set before m is copied into the data and into the cell. HideMonster later finds
      // the entity through the cell's copy.
      m.entityid = EntityExtension::GenerateSerialId(entity);
      auto data = std::make_shared<MonsterData>(m.entityid, m.guid, m.tid, cell->id, m, cell->position,
                                                pf::Quat::AngleAxis(degrees, pf::Vec3{0, 1, 0}));
      EntityExtension::ShowMonsterEntity<MonsterLogic>(entity, model, std::move(data));
    }
    cell->monsters[m.guid] = m;
  }
  // One cell shows at most one monster; the others keep their _monsterDic entries.
  for (auto other = cell->monsters.begin(); other != cell->monsters.end();) {
    if (other->first == m.guid) {
      ++other;
      continue;
    }
    HideMonster(other->second);
    other = cell->monsters.erase(other);
  }
}

// An unknown guid returns without an event, so repeated leave pushes for one monster notify once.
// Listeners run after both the cell record and the registration are gone.
void GameScene::MonsterLeave(int64_t guid) {
  auto it = _monsterDic.find(guid);
  if (it == _monsterDic.end()) return;
  if (Tiled* cell = it->second.Get()) {
    if (auto m = cell->monsters.find(guid); m != cell->monsters.end()) {
      HideMonster(m->second);
      cell->monsters.erase(m);
    }
  }
  _monsterDic.erase(it);
  FireEvent(MonsterViewLeaveArgs::Create(guid), false);
}

void GameScene::OnMonsterLeave(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstItem(e);
  if (item == nullptr || !item->is_array()) return;
  for (const Json& value : *item) {
    const std::optional<int64_t> guid = JsonText::LongFromText(value);
    if (guid) MonsterLeave(*guid);
  }
}

void GameScene::OnKillMonster(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstItem(e);
  const std::shared_ptr<Ground> map = GetGround();
  if (item == nullptr || !item->is_array() || !map) return;
  if (item->size() < 4) {
    Skip("OnKillMonster", item->dump(), "fewer than 4 elements");
    return;
  }
  // Element 3 must read as 1. An unreadable value gives nullopt, which also differs from 1, so it
  // ends the handling here without a log entry.
  if (JsonText::IntFromText((*item)[3]) != 1) return;
  Tiled* cell = CellAt(*map, &(*item)[0]);
  const std::optional<int64_t> guid = JsonText::LongFromText((*item)[2]);
  if (cell == nullptr || !guid) {
    Skip("OnKillMonster", item->dump(), "no cell of the map or no guid");
    return;
  }
  // Just the cell's record is removed. The _monsterDic entry remains, so a later leave push still
  // reaches MonsterLeave, which drops the entry and fires the event.
  if (auto m = cell->monsters.find(*guid); m != cell->monsters.end()) {
    HideMonster(m->second);
    cell->monsters.erase(m);
  }
}

bool GameScene::MonsterEnterView(int64_t monsterid) const {
  auto it = _monsterDic.find(monsterid);
  const Tiled* cell = it != _monsterDic.end() ? it->second.Get() : nullptr;
  // The registration alone is not enough, since a killed or displaced monster keeps its entry. The
  // cell must hold it too.
  return cell != nullptr && cell->HasMonster(monsterid);
}

// Starts from the troops the cell lists and adds moving troops whose current position is the same
// cell. An invalid position or a missing map gives an empty list.
std::vector<std::shared_ptr<TroopData>> GameScene::GetTroops(const std::vector<int32_t>& pos) const {
  std::vector<std::shared_ptr<TroopData>> out;
  const std::shared_ptr<Ground> map = GetGround();
  if (!map || pos.size() < 2 || !map->Contains(pos[0], pos[1])) return out;
  out = map->GetTiledByPos(pos[0], pos[1])->GetAllTroopEntity();
  for (const std::shared_ptr<TroopData>& d : map->GetMoveTroopsEntityId()) {
    if (!d) continue;
    const std::optional<std::vector<int32_t>>& at = d->TroopInfo().cur_pos;
    if (!at || at->size() < 2 || (*at)[0] != pos[0] || (*at)[1] != pos[1]) continue;
    // A troop can be in both sources, so it is matched by Gid and returned once.
    const bool listed = std::any_of(out.begin(), out.end(), [&](const auto& t) { return t && t->Gid() == d->Gid(); });
    if (!listed) out.push_back(d);
  }
  return out;
}

std::shared_ptr<TroopData> GameScene::GetTroopInfo(int64_t troopguid) const {
  const std::shared_ptr<Ground> map = GetGround();
  return map ? map->GetTroopData(troopguid) : nullptr;
}

pf::Transform* GameScene::GetTroopTransform(int64_t troopguid) const {
  const std::shared_ptr<Ground> map = GetGround();
  pf::EntityComponent* entity = GameEntry::Entity();
  if (!map || entity == nullptr) return nullptr;
  // Id 0 means the troop has no entity, so the service is not asked for it.
  const int id = map->GetTroopEntityId(troopguid);
  pf::EntityLogic* logic = id != 0 ? entity->GetEntity(id) : nullptr;
  return logic != nullptr ? logic->transform() : nullptr;
}

// Tries sources from most to least exact: the live entity, the cell the troop is parked on, then
// the cell of the player's own record. A moving troop of someone else without an entity has none
// of these and gives the zero vector, which callers cannot tell from a real position at the
// origin.
pf::Vec3 GameScene::GetTroopPosition(int64_t troopguid) const {
  if (pf::Transform* t = GetTroopTransform(troopguid)) return t->position();
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return {};
  if (Tiled* parked = map->GetOnStopTroop(troopguid)) return parked->position;
  const MainPlayer* player = MainPlayer::Instance();
  const Troop* troop = player != nullptr ? player->GetTroop(troopguid) : nullptr;
  if (troop == nullptr || !troop->cur_pos || troop->cur_pos->size() < 2) return {};
  const int x = (*troop->cur_pos)[0];
  const int y = (*troop->cur_pos)[1];
  return map->Contains(x, y) ? map->GetTiledByPos(x, y)->position : pf::Vec3{};
}

}  // namespace hm
