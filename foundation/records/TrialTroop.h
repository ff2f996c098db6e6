#pragma once
// The troop of the trial mode; positions are cell indexes of the trial strip.
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/records/TroopHero.h"

namespace hm {

struct TrialTroop {
  int64_t guid = 0;
  int32_t arm_type = 0;
  int32_t status = 0;
  int32_t cur_pos = 0;
  int32_t target_pos = 0;
  std::optional<std::vector<std::optional<TroopHero>>> heros;

  template <class V>
  void Visit(V& v) {
    v("guid", guid);
    v("arm_type", arm_type);
    v("status", status);
    v("cur_pos", cur_pos);
    v("target_pos", target_pos);
    v("heros", heros);
  }
};

}  // namespace hm
