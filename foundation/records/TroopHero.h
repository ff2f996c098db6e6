#pragma once
// One hero slot of a troop.
#include <cstdint>

namespace hm {

struct TroopHero {
  int32_t tid = 0;
  int64_t guid = 0;  // key of MainPlayer::heros as decimal text
  int64_t hurt_val = 0;
  int32_t hp = 0;
  int32_t max_hp = 0;

  template <class V>
  void Visit(V& v) {
    v("tid", tid);
    v("guid", guid);
    v("hurt_val", hurt_val);
    v("hp", hp);
    v("max_hp", max_hp);
  }
};

}  // namespace hm
