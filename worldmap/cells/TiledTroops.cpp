// The troops standing on a cell: the list, the focus display, the ring of parked troops, the
// troop-head widget and the battle display.
#include <algorithm>
#include <cmath>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entity/TroopStateData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/HiTiledTroopHeadArgs.h"
#include "foundation/events/ReTiledTroopHeadArgs.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/Timer.h"
#include "foundation/time/TimerComponent.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/ReferencePool.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledEntities.h"
#include "worldmap/troops/TroopLogic.h"
#include "worldmap/troops/TroopStateLogic.h"
#include "worldmap/troops/TroopStatus.h"

namespace hm {
namespace {

using tiled::HideShown;
using tiled::IsShown;
using tiled::NewId;

constexpr int kPlainCell = 1;
// Key of the StopConfig entry whose first element is the distance of each focus opponent from the
// cell centre.
constexpr int kFocusPair = 2;
constexpr int kBattle = static_cast<int>(TroopStatus::Battle);
// Replaces the reported battle angle when side 1 is a hero model on a building of the player or
// the player's group; side 2 then stands at 150.
constexpr float kOwnSideYaw = -30.0f;
constexpr int kHeroTie = TroopStateLogic::kTie;

bool Is(const TroopData& t, TroopStatus s) { return t.Status() == static_cast<int>(s); }

pf::Quat Yaw(float degrees) { return pf::Quat::Euler(0, degrees, 0); }

// Forward times d turned by yaw degrees about the vertical axis.
pf::Vec3 Offset(float d, float yaw) { return Yaw(yaw) * (pf::Vec3::forward() * d); }

// Without a bus nobody takes the pooled args over, so they go straight back to the pool.
void Fire(Tiled* sender, pf::BaseEventArgs* e) {
  if (pf::EventBus* bus = PlayerServices::Bus()) {
    bus->Fire(sender, e);
  } else {
    pf::ReferencePool::Release(e);
  }
}

// Id 0 means no entity. Negative ids are looked up like any other, which ShowBattleSide relies on.
TroopLogic* TroopEntity(pf::EntityComponent* entities, int id) {
  return entities != nullptr && id != 0 ? entities->GetEntity<TroopLogic>(id) : nullptr;
}

// Hides the troop's entity when shown and clears its id.
void Park(TroopData& troop) {
  // HideShown zeroes only this local copy, so the record's own id has to be cleared separately.
  int id = troop.Id();
  HideShown(id);
  troop.ClearEntityId();
}

// Renews the record's entity id, shows the entity and returns the id the record then holds. 0
// means there is no entity service, and callers then write no entry to troopentities. Callers that
// place the troop do so before this call.
int ShowTroop(const std::shared_ptr<TroopData>& troop) {
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return 0;
  troop->ResetEntityId();
  EntityExtension::ShowTroopEntity<TroopLogic>(entities, troop);
  return troop->Id();
}

// A hero model of the row's scene model; 0 when none is shown.
int ShowHeroModel(const HeroConfig& row, int outcome, float lifetime, pf::Vec3 position, pf::Vec3 offset,
                  pf::Quat rotation) {
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr || row.id <= 0) return 0;
  const int id = NewId();
  // The record takes an absolute end on the realtime clock: a lifetime of 10 requested at 100 s
  // ends at 110.
  auto data = std::make_shared<TroopStateData>(id, outcome, TroopData::RealtimeSinceStartup() + lifetime);
  data->SetPosition(position);
  data->offsetPosition = offset;
  data->SetRotation(rotation);
  EntityExtension::ShowEntity<TroopStateLogic>(entities, row.sceneModel, EntityGroup::Heroes, data);
  return id;
}

// Missing tables or hero id 0 give a default row, so callers check row.id before using it.
HeroConfig HeroRow(int heroid) {
  const GameConfigComponent* tables = GameEntry::GameCfg();
  return tables != nullptr && heroid != 0 ? tables->GetHeroConfig(heroid) : HeroConfig{};
}

int64_t ServerSeconds() {
  const TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetServerUnix() : 0;
}

// Exact float comparison is enough here because slot angles are copied unchanged from the
// configuration.
bool Contains(const std::vector<float>& list, float v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The first slot angle (elements 1, 2, ...) not in used.
std::optional<float> FreeSlot(const std::vector<float>& slots, const std::vector<float>& used) {
  // Element 0 is the ring radius, so the search starts at 1: slots {3, 0, 120, 240} with 0 in use
  // give 120.
  for (size_t i = 1; i < slots.size(); ++i)
    if (!Contains(used, slots[i])) return slots[i];
  return std::nullopt;
}

// The start moves past the radius only when there is one, since stepping beyond the end of an
// empty vector is undefined.
bool IsSlot(const std::vector<float>& slots, float angle) {
  return std::find(slots.begin() + (slots.empty() ? 0 : 1), slots.end(), angle) != slots.end();
}

}  // namespace

// Maps a number of standing troops to a ring radius followed by one yaw in degrees per slot. The
// pointer leads into the configuration asset and is not owned; it is null while the tables or the
// asset are absent.
const std::map<int32_t, std::vector<float>>* Tiled::StopConfig() {
  const GameConfigComponent* tables = GameEntry::GameCfg();
  if (tables == nullptr || !tables->MapDataConfigAsset) return nullptr;
  return &tables->MapDataConfigAsset->StopConfig;
}

// --- the troop list --------------------------------------------------------------------------------

std::shared_ptr<TroopData> Tiled::GetTroopData(int64_t troopid) const {
  // Searching from the back lets the last of several records with the same guid win.
  for (auto it = troops.rbegin(); it != troops.rend(); ++it)
    if (*it && (*it)->Gid() == troopid) return *it;
  return nullptr;
}

int Tiled::GetTroopEntityByTroopId(int64_t troopid) const {
  auto it = troopentities.find(troopid);
  return it == troopentities.end() ? 0 : it->second.entityid;
}

// A selected troop that is no longer listed falls through to the last troop. AddOrUpdateTroopData
// keeps the player's own troops at the end, so one of them is preferred when present.
std::shared_ptr<TroopData> Tiled::GetDynamicTroopData() const {
  if (troops.empty()) return nullptr;
  if (selecttroopid != -1) {
    if (auto selected = GetTroopData(selecttroopid)) return selected;
  }
  return troops.back();
}

// A guid already listed keeps its record and the passed one is not used; the call then only
// refreshes the entities and the head widget.
void Tiled::AddOrUpdateTroopData(int64_t troopid, std::shared_ptr<TroopData> jsonData, int entiyid) {
  (void)entiyid;
  if (!HasTroopByTroopId(troopid)) {
    if (!jsonData) return;
    troops.push_back(std::move(jsonData));
    const MainPlayer* player = MainPlayer::Instance();
    // Moves the player's own troops to the end and keeps the order within both groups: {a, own, b}
    // becomes {a, b, own}. updateIdleEntity places troops from the end, so own troops are the last
    // to lose their slot on a crowded cell.
    std::stable_partition(troops.begin(), troops.end(), [player](const std::shared_ptr<TroopData>& t) {
      return player == nullptr || !t || !player->IsPlayerTroop(t->Gid());
    });
  }
  updateTroopEntity(troopid);
  UpdateHud();
}

void Tiled::RemoveTroop(int64_t troopid) {
  // Counting down keeps the remaining indices valid after an erase.
  for (size_t i = troops.size(); i-- > 0;) {
    if (!troops[i] || troops[i]->Gid() != troopid) continue;
    troops.erase(troops.begin() + static_cast<std::ptrdiff_t>(i));
    // Another troop leaving holds the cell only while the battle display still runs.
    const bool pending = battletimer && !battletimer->IsDone();
    // The flag decides whether the next updateTroopEntity does anything. With fighters 5 and 8 and
    // the timer running, the departure of 9 leaves the battle display alone, while that of 5
    // clears the flag and the cell is rearranged at once.
    inbattleShow = pending && _curresult.troop_guid1 != 0 && troopid != _curresult.troop_guid1 &&
                   troopid != _curresult.troop_guid2;
    updateTroopEntity(0);
    UpdateHud();
  }
}

// Forgets the entry without hiding its entity; when the last entry goes, the head widget goes with
// it.
void Tiled::RemoveEntity(int64_t troopid) {
  troopentities.erase(troopid);
  if (troopentities.empty()) WithdrawTroopHead();
}

// A listed troop becomes the selection. An unlisted guid drops a different current selection: with
// 5 selected, 9 resets it to -1. With nothing selected, an unlisted guid changes nothing and
// redraws nothing.
void Tiled::SetSelectTroop(int64_t troopid) {
  if (HasTroopByTroopId(troopid)) {
    selecttroopid = troopid;
  } else if (selecttroopid > 0 && selecttroopid != troopid) {
    selecttroopid = -1;
  } else {
    return;
  }
  // Has to be cleared first, otherwise updateTroopEntity returns at its guard and the new
  // selection is not displayed during a battle.
  inbattleShow = false;
  updateTroopEntity(0);
  UpdateHud();
}

// --- focus and ring ----------------------------------------------------------------------------------

void Tiled::HideStateLogic() {
  for (int id : stateLogic) HideShown(id);
  stateLogic.clear();
}

// Chooses between two layouts: a focus troop facing its opponent, or the ring of updateIdleEntity
// when no troop qualifies. In the empty type or during a battle display the entities stay as they
// are.
void Tiled::updateTroopEntity(int64_t troopid, int entiyid) {
  (void)entiyid;
  if (isInEmptyType() || inbattleShow) return;
  const bool plain = Tid() == kPlainCell;
  int64_t best = 0;
  float bestTime = 0;
  bool tie = false;
  for (const auto& t : troops) {
    if (!t) continue;
    // Defenders count for the display only on cells with Tid 1; updateIdleEntity and UpdateHud
    // apply the same rule.
    if (Is(*t, TroopStatus::Defend) && !plain) continue;
    if (Is(*t, TroopStatus::Defend) || Is(*t, TroopStatus::Occupy)) {
      // The latest update time wins, and on equal times the troop listed first stays. Once a tie
      // is chosen, only a later tie can replace it. A time of 0 is never chosen because the
      // comparison is strict.
      if (!tie && t->lastUpdateTime > bestTime) {
        best = t->Gid();
        bestTime = t->lastUpdateTime;
      }
    } else if (Is(*t, TroopStatus::BattleTie) && t->lastUpdateTime > bestTime) {
      best = t->Gid();
      bestTime = t->lastUpdateTime;
      tie = true;
    }
  }
  // The selection overrides the computed choice even when its troop is not listed; f is then null
  // and the ring is displayed.
  const int64_t focus = selecttroopid > 0 ? selecttroopid : best;
  const std::shared_ptr<TroopData> f = focus != 0 ? GetTroopData(focus) : nullptr;
  if (!f) {
    // This path can still reach updatepPriorityEntity, but with hero id 0 and so without adding a
    // hero model. Hiding stateLogic afterwards therefore removes only earlier models.
    updateIdleEntity();
    ClearBattleEffect();
    HideStateLogic();
    return;
  }
  HideStateLogic();
  int heroid = 0;
  float lifetime = 0;
  int64_t enemy = 0;
  // A defender has no opponent to read, so hero, enemy and lifetime stay 0 and it stands alone.
  if (!Is(*f, TroopStatus::Defend)) {
    heroid = static_cast<int>(tiled::StatusLong(*f, "hero_id").value_or(0));
    // The end is divided by 1000 to match server seconds: 100000 at server time 90 leaves 10
    // seconds.
    if (const auto end = tiled::StatusLong(*f, "end_time")) {
      // An end already passed shows the marker for no time at all.
      lifetime = std::max<float>(0.0f, static_cast<float>(*end / 1000 - ServerSeconds()));
    }
    enemy = tiled::StatusLong(*f, "enemy_guid").value_or(0);
  }
  if (Is(*f, TroopStatus::BattleTie)) {
    PlayBattleEffect(std::string(GameDef::FX_WorldMap_DrawSmoke));
  } else {
    ClearBattleEffect();
  }
  // The updated troop may have an entity without an entry in troopentities, which the clean-up in
  // updatepPriorityEntity would miss. If it is the enemy, it gets a new entity there.
  if (troopid != focus) {
    if (auto other = GetTroopData(troopid)) Park(*other);
  }
  updatepPriorityEntity(focus, enemy, heroid, lifetime);
}

// Parks every recorded troop except the two given, then sets root and opponent on one line through
// the cell centre. The opponent is the enemy troop when it is listed, otherwise a hero model when
// heroid has a row.
void Tiled::updatepPriorityEntity(int64_t roottroop, int64_t enemytroop, int heroid, float lifetime) {
  pf::EntityComponent* entities = GameEntry::Entity();
  // The guids are copied first because the loop erases from the map it would otherwise be walking.
  std::vector<int64_t> keys;
  for (const auto& [guid, _] : troopentities) keys.push_back(guid);
  for (int64_t guid : keys) {
    if (guid == roottroop || guid == enemytroop) continue;
    if (auto t = GetTroopData(guid)) Park(*t);
    troopentities.erase(guid);
  }
  float d = 0;
  const auto* config = StopConfig();
  auto pair = config != nullptr ? config->find(kFocusPair) : decltype(config->end()){};
  if (config != nullptr && pair != config->end() && !pair->second.empty()) {
    d = pair->second[0];
  } else {
    pf::Log::Warning("[Tiled] the troop stop configuration has no entry 2: the focus pair stands at distance 0");
  }
  const std::shared_ptr<TroopData> root = GetTroopData(roottroop);
  // The pair's axis follows the yaw root already has, so a refresh does not turn it; 180 applies
  // without a root.
  float b = 180;
  if (root) {
    b = root->Rotation().eulerAngles().y;
    // In these two states root steps back from the centre and looks across it. With b = 90 and d =
    // 2 it stands 2 units out at yaw -90 and faces 90, while the opponent stands 2 units out at
    // yaw 90 and faces -90. In other states root stands in the centre.
    const bool apart = Is(*root, TroopStatus::BattleTie) || Is(*root, TroopStatus::Siege);
    root->offsetPosition = apart ? Offset(d, b - 180) : pf::Vec3::zero();
    root->SetPosition(position);
    root->LimitElement = false;
    if (IsShown(entities, root->Id())) {
      // A loading entity also counts as shown but may have no logic yet; the entry is then left
      // untouched on this pass.
      if (TroopLogic* logic = TroopEntity(entities, root->Id())) {
        logic->RefreshTroopStatus(root->TroopInfo(), root->Position(), root->Rotation());
        troopentities[roottroop] = TroopAngle{root->Id(), b, d};
      }
    } else if (const int id = ShowTroop(root)) {
      troopentities[roottroop] = TroopAngle{id, b, d};
    }
  }
  const float c = b - 180;
  const std::shared_ptr<TroopData> enemy = GetTroopData(enemytroop);
  if (enemy) {
    enemy->LimitElement = false;
    if (IsShown(entities, enemy->Id())) {
      enemy->SetPosition(position);
      enemy->offsetPosition = Offset(d, b);
      enemy->SetRotation(Yaw(c));
      if (TroopLogic* logic = TroopEntity(entities, enemy->Id())) {
        logic->RefreshTroopStatus(enemy->TroopInfo(), enemy->Position(), enemy->Rotation());
        troopentities[enemytroop] = TroopAngle{enemy->Id(), c, d};
      }
    } else if (const int id = ShowTroop(enemy)) {
      troopentities[enemytroop] = TroopAngle{id, b, d};
    }
  } else if (const HeroConfig row = HeroRow(heroid); row.id > 0) {
    // The id is kept in stateLogic so that the next HideStateLogic can remove the model.
    if (const int id = ShowHeroModel(row, kHeroTie, lifetime, position, Offset(d, b), Yaw(c))) stateLogic.push_back(id);
  }
}

// Spreads the troops over the configured slots. Besiegers take precedence: when there are any,
// only they are placed. Troops already standing on a valid slot keep it, and the others receive
// the free ones.
void Tiled::updateIdleEntity() {
  pf::EntityComponent* entities = GameEntry::Entity();
  const auto* config = StopConfig();
  const int n = config != nullptr ? static_cast<int>(config->size()) : 0;
  std::vector<std::shared_ptr<TroopData>> sieging;
  std::vector<std::shared_ptr<TroopData>> visible;
  for (const auto& t : troops) {
    if (!t) continue;
    if (Is(*t, TroopStatus::Siege)) sieging.push_back(t);
    if (!Is(*t, TroopStatus::Defend) || Tid() == kPlainCell) visible.push_back(t);
  }
  // Without at least two entries no troop can stand on a cell.
  if (n >= 2 && sieging.size() == 1) {
    // A single besieger uses the focus layout without an opponent, so it stands back from the
    // centre by the pair distance.
    updatepPriorityEntity(sieging.front()->Gid(), 0, 0, 0);
    return;
  }
  // The configuration size limits the ring to n - 1 troops: 5 troops with 4 entries give 3. The
  // lower bound of 0 covers an empty configuration, where n - 1 is -1 and the range below would
  // start past the end.
  const int kV = std::max(0, std::min(static_cast<int>(visible.size()), n - 1));
  const int kS = std::max(0, std::min(static_cast<int>(sieging.size()), n - 1));
  const auto& from = sieging.empty() ? visible : sieging;
  const int k = sieging.empty() ? kV : kS;
  const std::vector<std::shared_ptr<TroopData>> placed(from.end() - k, from.end());
  std::vector<float> slots;
  if (config != nullptr) {
    if (auto it = config->find(static_cast<int32_t>(placed.size())); it != config->end()) slots = it->second;
  }
  // A negative radius puts a troop behind its own facing. At yaw 90 and radius 3 an idle troop
  // stands 3 units out and looks away from the centre, while a besieger stands on the opposite
  // side and looks towards it.
  const float r = slots.empty() ? 0.0f : (sieging.empty() ? slots[0] : -slots[0]);
  auto inPlaced = [&placed](int64_t guid) {
    return std::any_of(placed.begin(), placed.end(), [guid](const auto& t) { return t->Gid() == guid; });
  };
  // Kept troops reserve their angles in this first pass, before any new troop is placed; otherwise
  // a newcomer could be given an occupied slot.
  std::vector<float> used;
  std::vector<int64_t> keys;
  for (const auto& [guid, _] : troopentities) keys.push_back(guid);
  for (int64_t guid : keys) {
    TroopAngle& rec = troopentities[guid];
    if (inPlaced(guid) && IsShown(entities, rec.entityid)) {
      used.push_back(rec.angle);
      continue;
    }
    // Only troops still listed are hidden. For a guid that has left the list just the entry goes.
    if (auto t = GetTroopData(guid)) {
      HideShown(rec.entityid);
      t->ClearEntityId();
    }
    troopentities.erase(guid);
  }
  // A count without its entry, or an entry without its radius, leaves the troops unplaced.
  if (slots.empty()) return;
  for (const auto& t : placed) {
    t->LimitElement = kV > 1;
    const int64_t guid = t->Gid();
    auto it = troopentities.find(guid);
    if (it != troopentities.end()) {
      TroopAngle& rec = it->second;
      // The slot set changes with the number of troops. Going from {0, 180} to {0, 120, 240}, the
      // troop at 0 stays, the one at 180 moves to 120 and a newcomer gets 240.
      if (!IsSlot(slots, rec.angle) && slots.size() > 1) {
        if (const auto free = FreeSlot(slots, used)) {
          rec.angle = *free;
          used.push_back(*free);
        }
      }
      rec.radius = r;
      t->offsetPosition = Offset(r, rec.angle);
      t->SetPosition(position);
      t->SetRotation(Yaw(rec.angle));
      if (TroopLogic* logic = TroopEntity(entities, rec.entityid)) {
        // A lone visible troop keeps the rotation of its node, so a refresh does not turn it to
        // the slot's yaw.
        if (kV == 1) t->SetRotation(logic->transform()->rotation());
        logic->RefreshTroopStatus(t->TroopInfo(), t->Position(), t->Rotation());
      }
      continue;
    }
    if (slots.size() < 2) continue;
    const auto angle = FreeSlot(slots, used);
    if (!angle) continue;
    t->SetPosition(position);
    t->SetRotation(Yaw(*angle));
    t->offsetPosition = Offset(r, *angle);
    // A troop can be shown already without having an entry here; its entity is then moved to the
    // slot instead of being replaced.
    if (IsShown(entities, t->Id())) {
      if (TroopLogic* logic = TroopEntity(entities, t->Id())) {
        if (kV == 1) t->SetRotation(logic->transform()->rotation());
        logic->RefreshTroopStatus(t->TroopInfo(), t->Position(), t->Rotation());
        troopentities[guid] = TroopAngle{t->Id(), *angle, r};
      }
    } else if (const int id = ShowTroop(t)) {
      troopentities[guid] = TroopAngle{id, *angle, r};
    }
    used.push_back(*angle);
  }
}

// --- head widget -------------------------------------------------------------------------------------

void Tiled::WithdrawTroopHead() {
  Fire(this, HiTiledTroopHeadArgs::Create(pf::Ref<Tiled>(this)));
  tiledtroophead = 0;
}

// Keeps at most one head widget per cell: it is created on first need, updated while
// tiledtroophead is set and withdrawn once no troop qualifies. A selection keeps it up even in the
// empty type.
void Tiled::UpdateHud() {
  const bool anyShown = std::any_of(troops.begin(), troops.end(), [this](const std::shared_ptr<TroopData>& t) {
    return t && (!Is(*t, TroopStatus::Defend) || Tid() == kPlainCell);
  });
  if ((anyShown && !isInEmptyType()) || selecttroopid > 0) {
    std::shared_ptr<TroopData> data = GetDynamicTroopData();
    if (tiledtroophead != 0) {
      Fire(this, ReTiledTroopHeadArgs::Create(std::move(data), pf::Ref<Tiled>(this)));
    } else {
      Fire(this, TiledTroopHeadArgs::Create(std::move(data), pf::Ref<Tiled>(this)));
      // The cell's own id serves as the mark that the widget exists; 0 means there is none.
      tiledtroophead = id;
    }
  } else if (tiledtroophead != 0) {
    WithdrawTroopHead();
  }
}

// --- battle display -----------------------------------------------------------------------------------

void Tiled::ShowBattleSide(int entity, int64_t guid, int herotid, float a, int outcome) {
  pf::EntityComponent* entities = GameEntry::Entity();
  const float offset = GameDef::TiledOffset;
  if (TroopLogic* logic = entity < 0 ? TroopEntity(entities, entity) : nullptr) {
    const std::shared_ptr<TroopData>& record = logic->TroopInfo();
    if (record) {
      record->offsetPosition = Offset(offset, a);
      record->SetPosition(position);
      record->SetRotation(Yaw(a + 180));
    }
    logic->ChangeState(kBattle);
    const int64_t key = record ? record->Gid() : guid;
    // An existing entry keeps its angle and radius; only an unknown troop is added.
    if (troopentities.count(key) == 0) troopentities[key] = TroopAngle{entity, a, offset};
    return;
  }
  if (auto troop = GetTroopData(guid)) {
    // The record is completed before ShowTroop because the new entity is shown from it.
    troop->SetStatus(kBattle);
    troop->offsetPosition = Offset(offset, a);
    troop->SetPosition(position);
    troop->SetRotation(Yaw(a + 180));
    if (const int id = ShowTroop(troop)) troopentities[guid] = TroopAngle{id, a, offset};
    return;
  }
  const HeroConfig row = HeroRow(herotid);
  if (row.id <= 0) return;
  // The same interval drives battletimer, so the model lasts as long as the battle display.
  const float lifetime = GameDef::Interval[kBattle];
  if (const int id = ShowHeroModel(row, outcome, lifetime, position, Offset(offset, a), Yaw(a + 180)))
    stateLogic.push_back(id);
}

// Clears the cell of all but the two fighters, places them opposite each other and holds that
// picture until the timer returns control to updateTroopEntity. Result 3 displays nothing and just
// releases the hold.
void Tiled::OnBattleResult(const BattleResult& result, int entity1, int entity2, float eulerAngle) {
  if (!showTroopModel()) return;
  if (result.result == 3) {
    inbattleShow = false;
    return;
  }
  inbattleShow = true;
  _curresult = result;
  std::vector<int64_t> keys;
  for (const auto& [guid, _] : troopentities) keys.push_back(guid);
  for (int64_t guid : keys) {
    TroopAngle& rec = troopentities[guid];
    if (guid == result.troop_guid1) {
      // An id of 0 from the caller means unknown, so the entity already standing on the cell is
      // used.
      if (entity1 == 0) entity1 = rec.entityid;
    } else if (guid == result.troop_guid2) {
      if (entity2 == 0) entity2 = rec.entityid;
    } else {
      HideShown(rec.entityid);
      troopentities.erase(guid);
      if (auto t = GetTroopData(guid)) t->ClearEntityId();
    }
  }
  HideStateLogic();
  float a = eulerAngle;
  const MainPlayer* player = MainPlayer::Instance();
  // True when ShowBattleSide will find neither a live entity nor a listed troop for side 1 and so
  // falls back to a hero model.
  const bool heroSide1 = !(entity1 < 0 && TroopEntity(GameEntry::Entity(), entity1) != nullptr) &&
                         !HasTroopByTroopId(result.troop_guid1);
  if (heroSide1 && player != nullptr && HeroRow(result.hero_tid_1).id > 0 &&
      (player->IsSelf(building.owner) || player->IsSameGroup(building.gid))) {
    a = kOwnSideYaw;
  }
  // The side whose number equals the result gets outcome 1, the other gets 2: result 2 gives side
  // 1 a 2 and side 2 a 1.
  ShowBattleSide(entity1, result.troop_guid1, result.hero_tid_1, a, result.result == 1 ? 1 : 2);
  a += 180;
  ShowBattleSide(entity2, result.troop_guid2, result.hero_tid_2, a, result.result == 2 ? 1 : 2);
  // An earlier battle's timer would otherwise fire in the middle of this display and end it too
  // soon.
  if (battletimer) battletimer->Cancel();
  battletimer.reset();
  TimerComponent* timers = GameEntry::Timer();
  if (timers == nullptr) return;
  battletimer = timers->Register(
      GameDef::Interval[kBattle],
      [cell = pf::Ref<Tiled>(this)] {
        // The cell may be gone when the timer fires, so the callback holds a Ref and checks it.
        Tiled* self = cell.Get();
        if (self == nullptr) return;
        self->battletimer.reset();
        // Must precede the update, which does nothing while the flag is set.
        self->inbattleShow = false;
        self->updateTroopEntity(0);
      },
      {}, false, true);
}

void Tiled::OnCameraDisTroops(bool isinemptytype) {
  if (isinemptytype) {
    if (tiledtroophead != 0) WithdrawTroopHead();
    return;
  }
  const auto* config = StopConfig();
  const int n = config != nullptr ? static_cast<int>(config->size()) : 0;
  // The number of troops the ring can hold: 5 troops with 4 entries give 3. The layout is redone
  // only when the recorded entities differ from it in number.
  const size_t expected = static_cast<size_t>(std::max(0, std::min(TroopsCount(), n - 1)));
  if (expected != troopentities.size()) updateTroopEntity(0);
  if (tiledtroophead == 0) UpdateHud();
}

}  // namespace hm
