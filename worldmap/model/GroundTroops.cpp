// The troop registry of the map and its display-limit rule.
#include <cmath>
#include <string>
#include <utility>

#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/records/Route.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

constexpr int kEscapeStatus = 9;

// "cur_pos" as two integers in the int range; none otherwise.
std::optional<Ground::Pos> CurPos(const Ground::Json& json) {
  if (!json.is_object()) return std::nullopt;
  auto it = json.find("cur_pos");
  if (it == json.end() || !it->is_array() || it->size() != 2) return std::nullopt;
  Ground::Pos pos{};
  for (size_t i = 0; i < 2; ++i) {
    const Ground::Json& v = (*it)[i];
    if (!v.is_number_integer()) return std::nullopt;
    const int64_t n = v.get<int64_t>();
    // Compared as 64-bit before narrowing, so 3000000000 is refused instead of turning into some
    // other cell.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    pos[i] = static_cast<int32_t>(n);
  }
  return pos;
}

// The route cells ahead of the troop from its mapped "route"; none for a null route, and none
// (logged) for a route of another shape.
TroopData::Route RouteCells(Ground& map, int64_t troopid, const Ground::Pos& curPos, Ground::Json& route) {
  // No value means the troop has no usable route; an empty list, by contrast, is a route with no
  // cells ahead.
  if (route.is_null()) return std::nullopt;
  // The path is set aside while the rest is checked as a Route, so that the check copies no
  // corner list; it goes back into the troop's route afterwards.
  Ground::Json path;
  auto at = route.is_object() ? route.find("path") : route.end();
  if (at != route.end()) path = std::move(*at);
  Route parsed;
  std::string err;
  const bool shaped = route.is_object() && JsonMapper::Read(route, parsed, err) && path.is_array();
  TroopData::Route cells;
  if (!shaped) {
    pf::Log::Warning(pf::Cat("[Ground.AddOrUpdateTroop] Troop ", troopid, " has a route of another shape; taken as none. ", err));
  } else if (std::optional<std::vector<Tiled*>> found = map.GetRouteNextTileds(curPos, path)) {
    cells.emplace();
    cells->reserve(found->size());
    for (Tiled* c : *found) cells->push_back(pf::Ref<Tiled>(c));
  }
  // Restored after a failed check as well, since the route belongs to the troop that the caller
  // goes on to store.
  if (at != route.end()) *at = std::move(path);
  return cells;
}

}  // namespace

void Ground::AddOrUpdateTroop(int64_t troopid, const Json& troopData) {
  // Position, cell and mapping are all checked before anything is changed, so a bad push leaves an
  // earlier record of the troop as it was.
  const std::optional<Pos> curPos = CurPos(troopData);
  if (!curPos) {
    pf::Log::Warning(pf::Cat("[Ground.AddOrUpdateTroop] Troop ", troopid, " has no \"cur_pos\" of two integers; skipped."));
    return;
  }
  Tiled* cell = Contains((*curPos)[0], (*curPos)[1]) ? GetTiledByPos(*curPos) : nullptr;
  if (cell == nullptr) {
    pf::Log::Warning(pf::Cat("[Ground.AddOrUpdateTroop] Troop ", troopid, " stands at [", (*curPos)[0], ",",
                             (*curPos)[1], "], outside the map; skipped."));
    return;
  }
  Troop troop;
  if (!TroopData::MapTroop(troopData, troop)) {
    pf::Log::Warning(pf::Cat("[Ground.AddOrUpdateTroop] Troop ", troopid, " does not map onto a troop; skipped."));
    return;
  }
  TroopData::Route route = RouteCells(*this, troopid, *curPos, troop.route);
  const pf::Vec3 position = cell->position;
  if (auto known = allTroops.find(troopid); known != allTroops.end() && known->second) {
    TroopData& record = *known->second;
    // The record is taken out of the counts under its old status and put back under its new one.
    // If the status goes from 9 to 1, shown ends up unchanged and escaping drops by one.
    Tally(record, -1);
    record.RefreshTroop(std::move(troop), position, std::move(route));
    Tally(record, 1);
    // A known troop is judged again only while it is shown and escaping; otherwise its earlier
    // LimitModel stands.
    if (!record.LimitModel && record.Status() == kEscapeStatus) {
      const bool limited = LimitTroopDisplay(record);
      // Tally skips limited records, so the record must leave the counts before the flag is set;
      // afterwards it would stay counted.
      Tally(record, -1);
      record.LimitModel = limited;
      Tally(record, 1);
    }
    return;
  }
  auto record = std::make_shared<TroopData>(0, std::move(troop), position, std::move(route));
  // Judged before it enters allTroops, so a new troop is not part of the counts it is measured
  // against. The flag must be set before Tally, which reads it.
  record->LimitModel = LimitTroopDisplay(*record);
  Tally(*record, 1);
  allTroops[troopid] = std::move(record);
}

// Pushes may nest. While at least one is open, CountLimits keeps its result and Tally adjusts it,
// so adding many troops does not rescan the registry for each one.
Ground::TroopPush::TroopPush(Ground& map) : map(map) { ++map.m_troopPushes; }

Ground::TroopPush::~TroopPush() {
  // Only the end of the outermost push drops the counts; from then on they are taken afresh on
  // every request.
  if (--map.m_troopPushes == 0) map.m_limitCounts.reset();
}

Ground::LimitCounts Ground::CountLimits() const {
  if (m_limitCounts) return *m_limitCounts;
  LimitCounts counts;
  for (const auto& [guid, record] : allTroops) {
    // Limited troops use up no quota, so they are left out of both counts.
    if (!record || record->LimitModel) continue;
    ++counts.shown;
    if (record->Status() == kEscapeStatus) ++counts.escaping;
  }
  if (m_troopPushes > 0) m_limitCounts = counts;
  return counts;
}

void Ground::Tally(const TroopData& record, int sign) {
  // Without stored counts there is nothing to adjust, as the next CountLimits scans the registry
  // anyway.
  if (!m_limitCounts || record.LimitModel) return;
  m_limitCounts->shown += sign;
  if (record.Status() == kEscapeStatus) m_limitCounts->escaping += sign;
}

void Ground::RemoveInMoveTroop(int64_t troopid) {
  allTroops.erase(troopid);
  // The stored counts are dropped rather than adjusted; the next request recounts without the
  // erased troop.
  m_limitCounts.reset();
}

std::shared_ptr<TroopData> Ground::GetTroopData(int64_t troopid) const {
  auto it = allTroops.find(troopid);
  return it != allTroops.end() ? it->second : nullptr;
}

int Ground::GetTroopEntityId(int64_t troopid) const {
  auto it = allTroops.find(troopid);
  // 0 stands for no entity, which covers both an unknown troop and an empty record.
  return it != allTroops.end() && it->second ? it->second->Id() : 0;
}

std::vector<std::shared_ptr<TroopData>> Ground::GetMoveTroopsEntityId() const {
  std::vector<std::shared_ptr<TroopData>> out;
  out.reserve(allTroops.size());
  // The shared pointers keep these records alive for the caller even if the registry drops them
  // meanwhile.
  for (const auto& [guid, record] : allTroops) out.push_back(record);
  return out;
}

std::vector<int64_t> Ground::GetAllTroopsId() const {
  std::vector<int64_t> out;
  out.reserve(allTroops.size());
  for (const auto& [guid, record] : allTroops) out.push_back(guid);
  return out;
}

void Ground::ClearAllTroopEntity() {
  if (pf::EntityComponent* entity = GameEntry::Entity()) {
    // The entity ids live in the records, so hiding has to come before the registry is cleared.
    for (const auto& [guid, record] : allTroops) {
      const int id = record ? record->Id() : 0;
      if (id != 0 && (entity->HasEntity(id) || entity->IsLoadingEntity(id))) entity->HideEntity(id);
    }
  }
  allTroops.clear();
  m_limitCounts.reset();
}

// The first cell wins: a second call for the same troop changes nothing until RemoveOnStopTroop
// has erased its entry.
void Ground::AddOnStopTroop(int64_t troopid, Tiled* tiled) { onStopTroops.try_emplace(troopid, pf::Ref<Tiled>(tiled)); }

void Ground::RemoveOnStopTroop(int64_t troopid) { onStopTroops.erase(troopid); }

Tiled* Ground::GetOnStopTroop(int64_t troopid) const {
  auto it = onStopTroops.find(troopid);
  return it != onStopTroops.end() ? it->second.Get() : nullptr;
}

std::vector<Tiled*> Ground::GetAllStopTiled() const {
  std::vector<Tiled*> out;
  for (const auto& [guid, cell] : onStopTroops) {
    // Cells that no longer exist are skipped; a cell on which two troops stopped is listed twice.
    if (Tiled* c = cell.Get()) out.push_back(c);
  }
  return out;
}

void Ground::AddOrDelIconEntity(int64_t troopid, int entityid) {
  // An entity id of 0 means removal, which matches the 0 that GetIconEntityId returns for a troop
  // without an entry.
  if (entityid == 0) {
    allIconEntity.erase(troopid);
  } else {
    allIconEntity[troopid] = entityid;
  }
}

int Ground::GetIconEntityId(int64_t troopid) const {
  auto it = allIconEntity.find(troopid);
  return it != allIconEntity.end() ? it->second : 0;
}

bool Ground::LimitDisplay() const {
  const int limit = GameScene::Instance()->DisplayLimit;
  // No more records than the limit: nothing to count (a push of many troops stays linear).
  if (static_cast<int64_t>(allTroops.size()) <= limit) return false;
  // The limit must be exceeded, not just reached: with a limit of 50, 50 shown troops give false
  // and 51 give true.
  return CountLimits().shown > limit;
}

bool Ground::LimitTroopDisplay(const TroopData& troop) {
  // True means the troop's model is withheld. The order of the tests matters, because
  // limitlooptime and tiledisplay are changed only by troops that pass the earlier ones; the
  // player's own troops leave first and are never limited.
  const Troop& info = troop.TroopInfo();
  MainPlayer* player = MainPlayer::Instance();
  if (player != nullptr && player->IsPlayerTroop(info.guid)) return false;
  if (!LimitDisplay()) return false;
  if ((player == nullptr || !player->IsSameGroup(info.gid)) && info.status != kEscapeStatus) return false;
  const std::shared_ptr<GameScene> scene = GameScene::Instance();
  if (info.status == kEscapeStatus) {
    // Escaping troops have their own cap, which applies as soon as it is reached: with a cap of 5,
    // the troop that finds five already shown is withheld.
    if (CountLimits().escaping >= scene->DisplayEscapeLimit) return true;
  }
  if (!info.cur_pos || info.cur_pos->size() < 2) return false;
  const int x = (*info.cur_pos)[0];
  const int y = (*info.cur_pos)[1];
  if (scene->PosDistance2Center(x, y) > scene->GetServerView() - 2) {
    ++limitlooptime;
    // Far from the centre one troop in three gets through: counter values 4 and 7 pass, 5 and 6
    // are withheld. Those that pass still face the per-cell window below.
    if (limitlooptime % 3 != 1) return true;
  }
  const float now = TroopData::RealtimeSinceStartup();
  // The first troop on a cell opens its window, holding the start time and the number shown, and
  // counts as 1.
  const auto [it, opened] = tiledisplay.try_emplace(TiledPos2Index(x, y), std::array<float, 2>{now, 1});
  if (opened) return false;
  std::array<float, 2>& window = it->second;
  // DisplayTime holds the window's length and its quota. With 10 and 3, three troops are shown on
  // a cell and a fourth within 10 of the start is withheld; withheld troops neither extend the
  // window nor add to its count.
  if (now - window[0] < scene->DisplayTime[0]) {
    if (window[1] >= scene->DisplayTime[1]) return true;
    window[1] += 1;
    return false;
  }
  // An expired window restarts at this troop, which again counts as the first.
  window = {now, 1};
  return false;
}

}  // namespace hm
