/*
 * Ties a monster row's members to typed fields, base members first; one value of the wrong shape
 * makes the mapper refuse the whole row.
 */
#pragma once
// A world-map monster.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct MonsterConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"buildings", "monsters"};

  std::string name{};
  std::string typeName{};
  std::string monsterIcon{};
  int32_t UnitType{};
  // A text among the numbers, as in [1,"2"], is refused, not skipped.
  std::vector<int32_t> MonsterList{};
  std::string MonsterPath{};
  int32_t Rotation{};
  int32_t MonsterLv{};
  // An array of arrays; a flat list of numbers does not fit.
  std::vector<std::vector<int32_t>> drop_id{};
  int32_t teamHp{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("typeName", typeName);
    v("monsterIcon", monsterIcon);
    v("UnitType", UnitType);
    v("MonsterList", MonsterList);
    v("MonsterPath", MonsterPath);
    v("Rotation", Rotation);
    v("MonsterLv", MonsterLv);
    v("drop_id", drop_id);
    v("teamHp", teamHp);
  }
};

}  // namespace hm
