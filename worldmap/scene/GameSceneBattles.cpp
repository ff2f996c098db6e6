// The battle queue: battles pushed per cell, paced and capped, shown one at a time.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/UIComponent.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;

// Used as it stands, without the 180 being subtracted, when side 1 has no entity or its entity has
// no transform.
constexpr float kNoTroopFacing = -30.0f;

// One side of a battle: [troop guid, hero tid, camp, (unused), battle count].
bool ReadSide(const Json& side, int64_t& guid, int32_t& hero, int32_t& camp, int32_t& count) {
  // Element 3 is skipped but element 4 is read, so five elements are the minimum; a longer array
  // passes too.
  if (!side.is_array() || side.size() < 5) return false;
  const std::optional<int64_t> g = JsonText::LongFromText(side[0]);
  const std::optional<int32_t> h = JsonText::IntFromText(side[1]);
  const std::optional<int32_t> c = JsonText::IntFromText(side[2]);
  const std::optional<int32_t> n = JsonText::IntFromText(side[4]);
  if (!g || !h || !c || !n) return false;
  // Written once all four values have parsed, so a side that fails leaves the caller's fields as
  // they were.
  guid = *g, hero = *h, camp = *c, count = *n;
  return true;
}

// The record of a battle push's first element; none when an element it reads is missing or of
// another type.
std::optional<BattleResult> ReadBattle(const Json& b) {
  if (!b.is_array() || b.size() < 6) return std::nullopt;
  BattleResult r;
  r.pos = JsonMapper::Position(b[0]);
  const std::optional<int32_t> tile = JsonText::IntFromText(b[1]);
  const std::optional<int32_t> result = JsonText::IntFromText(b[2]);
  const std::optional<int64_t> id = JsonText::LongFromText(b[3]);
  // The position needs two coordinates because later code indexes pos[0] and pos[1] without
  // looking at the size again; extra coordinates are cut off below.
  if (!r.pos || r.pos->size() < 2 || !tile || !result || !id) return std::nullopt;
  r.pos->resize(2);
  r.tileId = *tile, r.result = *result, r.m_lBattleID = *id;
  if (!ReadSide(b[4], r.troop_guid1, r.hero_tid_1, r.camp_1, r.battle_count_1)) return std::nullopt;
  if (!ReadSide(b[5], r.troop_guid2, r.hero_tid_2, r.camp_2, r.battle_count_2)) return std::nullopt;
  return r;
}

// The entity id of a side: the troop parked on the battle cell, else the registered troop
// standing on it; 0 when neither.
int SideEntity(const Ground& map, const Tiled& cell, int64_t guid, const std::vector<int32_t>& pos) {
  if (const std::shared_ptr<TroopData> parked = cell.GetTroopData(guid)) return parked->Id();
  const std::shared_ptr<TroopData> d = map.GetTroopData(guid);
  if (!d) return 0;
  const std::optional<std::vector<int32_t>>& at = d->TroopInfo().cur_pos;
  return at && at->size() >= 2 && (*at)[0] == pos[0] && (*at)[1] == pos[1] ? d->Id() : 0;
}

// The fight's facing: side 1's troop entity yaw (0..360) - 180, else -30.
float FacingAngle(int entity1) {
  pf::EntityComponent* entity = GameEntry::Entity();
  const TroopLogic* troop = entity != nullptr && entity1 != 0 ? entity->GetEntity<TroopLogic>(entity1) : nullptr;
  if (troop == nullptr || troop->transform() == nullptr) return kNoTroopFacing;
  // A yaw of 0 gives -180 and a yaw of 270 gives 90, so the result runs from -180 to 180.
  return troop->transform()->rotation().eulerAngles().y - 180.0f;
}

bool InvolvesPlayer(const BattleResult& r) {
  const MainPlayer* player = MainPlayer::Instance();
  return player != nullptr && (player->IsPlayerTroop(r.troop_guid1) || player->IsPlayerTroop(r.troop_guid2));
}

}  // namespace

// Takes its own copy of the record because a losing side's guid is blanked in it before the cell
// receives it.
void GameScene::ShowOnCell(BattleResult r) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map || !r.pos || r.pos->size() < 2 || !map->Contains((*r.pos)[0], (*r.pos)[1])) return;
  Tiled* cell = map->GetTiledByPos((*r.pos)[0], (*r.pos)[1]);
  int entity1 = SideEntity(*map, *cell, r.troop_guid1, *r.pos);
  int entity2 = SideEntity(*map, *cell, r.troop_guid2, *r.pos);
  // Must come before the results are applied: result 2 zeroes entity1, and the facing would then
  // fall back to -30.
  const float angle = FacingAngle(entity1);
  // Result 1 removes side 2 and result 2 removes side 1; with another value both sides reach the
  // cell.
  if (r.result == 1) {
    r.troop_guid2 = 0;
    entity2 = 0;
  } else if (r.result == 2) {
    r.troop_guid1 = 0;
    entity1 = 0;
  }
  cell->OnBattleResult(r, entity1, entity2, angle);
}

// Files one battle under its cell's index and lets CheckBattleResult show what is due. The
// ScreenBattle event at the end goes out for each push with a non-null first element, even when
// the record was malformed, off the map or turned away by the cap.
void GameScene::OnBattle(void*, pf::BaseEventArgs& e) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || push->Data()[0].is_null()) return;
  const Json& b = push->Data()[0];
  const std::shared_ptr<Ground> map = GetGround();
  std::optional<BattleResult> record = ReadBattle(b);
  if (record && (!map || !map->Contains((*record->pos)[0], (*record->pos)[1]))) record.reset();
  if (!record) {
    pf::Log::Error(pf::Cat("[GameScene.OnBattle] Battle skipped: ", b.dump()));
  } else {
    const int key = TiledPos2Index((*record->pos)[0], (*record->pos)[1]);
    // CheckBattleResult empties a list but leaves its map entry, so the key enters queueindex just
    // on the first insert and a cell is not visited twice per pass.
    auto [it, added] = battleresult.try_emplace(key, 0.0f, std::vector<BattleResult>{});
    if (added) queueindex.push_back(key);
    std::vector<BattleResult>& results = it->second.Results;
    bool keep = true;
    // At the cap the oldest battle without the player's troops makes room. If the queued ones all
    // involve the player, a new battle of the player pushes out the oldest, and a foreign one is
    // dropped.
    if (results.size() >= static_cast<size_t>(CountLimit)) {
      auto other = std::find_if(results.begin(), results.end(), [](const BattleResult& r) { return !InvolvesPlayer(r); });
      if (other != results.end()) results.erase(other);
      if (results.size() >= static_cast<size_t>(CountLimit)) {
        if (InvolvesPlayer(*record)) {
          results.erase(results.begin());
        } else {
          keep = false;
        }
      }
    }
    if (keep) {
      results.push_back(*record);
      CheckBattleResult();
    }
  }
  FireEvent(ScreenBattle::Create(nlohmann::json(b)), false);
}

// Takes at most one battle per cell and call, the oldest first, so a backlog on one cell does not
// hold up the others.
void GameScene::CheckBattleResult() {
  const float now = TroopData::RealtimeSinceStartup();
  for (int key : queueindex) {
    auto it = battleresult.find(key);
    if (it == battleresult.end() || it->second.Results.empty()) continue;
    QueueBattleResult& queue = it->second;
    // Strictly greater: a cell whose last battle is exactly one interval old still waits.
    if (!(now - queue.LastActionTime > cheackintervals)) continue;
    queue.LastActionTime = now;
    // Below team level 1 the battle is still timed and removed from the queue, just not shown.
    if (Level("team") >= 1) {
      const BattleResult& r = queue.Results.front();
      // The tip opens when a side's camp is 0 or less, or when both counts are at most 2. With
      // positive camps, counts 2 and 2 open it, while 3 and 1 do not.
      if (r.camp_1 <= 0 || r.camp_2 <= 0 || (r.battle_count_1 <= 2 && r.battle_count_2 <= 2)) {
        if (pf::UIComponent* ui = GameEntry::UI()) ui->OpenUIForm(kBattleResultAsset, "Tips", BattleResult(r));
      }
      ShowOnCell(r);
    }
    // r refers to this front element, so the erase has to follow its last use.
    queue.Results.erase(queue.Results.begin());
  }
}

}  // namespace hm
