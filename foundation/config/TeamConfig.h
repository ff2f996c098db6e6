/*
 * Ties a team row's members to typed fields. The heroes are records of their own, so the mapper
 * goes down into TeamHero::Visit for each element.
 */
#pragma once
// A preset team: cell defenders, monsters, trial monsters, tutorial armies.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"
#include "foundation/config/TeamHero.h"

namespace hm {

struct TeamConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"heroes", "teams"};

  std::string name{};
  std::string element{};
  int32_t level{};
  int32_t hp{};
  int32_t ownSpellLevel{};
  std::vector<std::vector<std::string>> spells{};
  // One bad element, such as 5 or {"id":"x"}, fails the whole team.
  std::vector<TeamHero> heroes{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("element", element);
    v("level", level);
    v("hp", hp);
    v("ownSpellLevel", ownSpellLevel);
    v("spells", spells);
    v("heroes", heroes);
  }
};

}  // namespace hm
