/*
 * Answers game-rule questions without keeping state of its own: each call reads the current
 * player, the given cell, the map hooks or the player services afresh. Missing input, such as no
 * player or a null cell, gives false rather than an error.
 */
#include "link/player/LogicHelper.h"

#include "foundation/records/TiledRecord.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "link/player/WorldMapHooks.h"
#include "platform/core/Log.h"

namespace hm {

bool LogicHelper::PlayerCityPosCompare(const std::vector<int32_t>* kPos) {
  const MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr || !player->city_pos || kPos == nullptr) return false;
  const std::vector<int32_t>& city = *player->city_pos;
  if (city.size() != kPos->size() || city.size() < 2) return false;
  return city[0] == (*kPos)[0] && city[1] == (*kPos)[1];
}

// Asks the Lua side by running a one-line script. No result, or one that is not a boolean, counts
// as locked.
bool LogicHelper::IsSystemUnlock(int iType) {
  const auto result =
      PlayerServices::DoString(pf::Cat("return FuncUnlockManager:GetInstance():IsFuncUnlock(", iType, ")"));
  return result && result->is_boolean() && result->get<bool>();
}

int LogicHelper::Res2Id(std::string_view point) {
  // The order is the numbering: an id is the index plus one, so "woods" at index 3 gives 4.
  // Unknown text cannot be told from "ruby", as both give 1.
  static constexpr std::string_view kNames[] = {"ruby",   "crystals", "sapphire", "woods",        "golds",
                                                "irons",  "foods",    "scrolls",  "skill_points", "exploit"};
  for (int i = 0; i < 10; ++i)
    if (point == kNames[i]) return i + 1;
  return 1;
}

bool LogicHelper::IsGroupControl(const TiledRecord* tiled) {
  const MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr || tiled == nullptr) return false;
  if (tiled->contorller.OwnerId == player->id) return true;
  // A gid of 0 means no group; without this test a cell and a player both without one would match.
  if (tiled->Gid() != 0 && tiled->Gid() == player->gid) return true;
  const int64_t unit = WorldMapHooks::GetRegionUnit(tiled->i32Region);
  return unit != 0 && unit == player->gid;
}

bool LogicHelper::IsNeighoursOccupy(const TiledRecord* tiled) {
  const MainPlayer* player = MainPlayer::Instance();
  if (tiled == nullptr || player == nullptr) return false;
  auto qualifies = [player](const TiledRecord* cell) {
    if (cell == nullptr || cell->Status != TiledStatus::Occupied) return false;
    return cell->building.owner == player->id || (cell->Gid() != 0 && cell->Gid() == player->gid);
  };
  // Sets noMap when the map gives no area, so the caller can tell that from an area with no match
  // and stop looking.
  auto anyAround = [&](const std::array<int32_t, 2>& pos, bool& noMap) {
    std::optional<std::vector<TiledRecord*>> area = WorldMapHooks::GetAreaTileds(pos, 1);
    if (!area) {
      noMap = true;
      return false;
    }
    for (const TiledRecord* cell : *area) {
      if (qualifies(cell)) return true;
    }
    return false;
  };
  bool noMap = false;
  if (!tiled->building.pos_list.empty()) {
    for (const std::array<int32_t, 2>& pos : tiled->building.pos_list) {
      if (anyAround(pos, noMap)) return true;
      if (noMap) return false;
    }
    return false;
  }
  return anyAround(tiled->pos, noMap);
}

bool LogicHelper::IsProtected(const TiledRecord* tiled) {
  if (tiled == nullptr) return false;
  // Whole seconds are compared: an end at 10999 ms becomes 10, so the cell is protected at second
  // 9 but no longer at 10.
  return tiled->building.protected_time / 1000 - PlayerServices::ServerSeconds() > 0;
}

bool LogicHelper::IsTutorialEmptyTiled(int x, int y) {
  const MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr || !player->city_pos || player->city_pos->size() < 2) return false;
  const int cx = (*player->city_pos)[0];
  const int cy = (*player->city_pos)[1];
  if (y != cy - 1) return false;
  const bool odd = (cy & 1) != 0;
  // The column depends on the parity of the city's row: a city at (10, 5) gives (9, 4), and one at
  // (10, 4) gives (8, 3).
  return x == (odd ? cx - 1 : cx - 2);
}

}  // namespace hm
