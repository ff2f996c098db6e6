#pragma once
// One hero of a preset team (an element of TeamConfig.heroes).
#include <cstdint>

#include "foundation/config/ConfigJson.h"

namespace hm {

struct TeamHero {
  int32_t id{};
  int32_t level{};
  int32_t hp{};
  int32_t rank{};
  int32_t ownSpellLevel{};
  ConfigJson spells{};

  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("level", level);
    v("hp", hp);
    v("rank", rank);
    v("ownSpellLevel", ownSpellLevel);
    v("spells", spells);
  }
};

}  // namespace hm
