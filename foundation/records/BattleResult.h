/*
 * Carries the outcome of one battle as paired values for two sides, suffixed 1 and 2, beside the
 * cell and battle ids, and passes each to a visitor by name.
 */
#pragma once
// One battle fought on a map cell.
#include <cstdint>
#include <optional>
#include <vector>

namespace hm {

struct BattleResult {
  // Absent until set, which stays distinct from a present but empty list.
  std::optional<std::vector<int32_t>> pos;
  int64_t troop_guid1 = 0;
  int64_t troop_guid2 = 0;
  int32_t result = 0;
  int32_t hero_tid_1 = 0;
  int32_t hero_tid_2 = 0;
  int32_t camp_1 = 0;
  int32_t camp_2 = 0;
  int32_t battle_count_1 = 0;
  int32_t battle_count_2 = 0;
  int64_t m_lBattleID = 0;
  int32_t tileId = 0;

  template <class V>
  void Visit(V& v) {
    v("pos", pos);
    v("troop_guid1", troop_guid1);
    v("troop_guid2", troop_guid2);
    v("result", result);
    v("hero_tid_1", hero_tid_1);
    v("hero_tid_2", hero_tid_2);
    v("camp_1", camp_1);
    v("camp_2", camp_2);
    v("battle_count_1", battle_count_1);
    v("battle_count_2", battle_count_2);
    v("m_lBattleID", m_lBattleID);
    v("tileId", tileId);
  }
};

}  // namespace hm
