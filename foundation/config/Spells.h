/*
 * Ties a spell row's members to typed fields, the base row's members first. Most of them are
 * texts, and the mapper converts nothing between text and number.
 */
#pragma once
// A spell.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct Spells : ConfigBase {
  static constexpr RefAttribute Attribute{"heroes", "spells"};

  std::string name{};
  // Text here, as is quality, though ItemConfig holds integers under the same names; a JSON number
  // in either fails the row.
  std::string type{};
  std::string quality{};
  std::vector<int32_t> categories{};
  std::string features{};
  std::string elements{};
  std::string targetType{};
  std::string castType{};
  int32_t equipCount{};
  int32_t scriptID{};
  std::string cutin{};
  std::string icon{};
  std::string effectID{};
  std::string attachedID{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("type", type);
    v("quality", quality);
    v("categories", categories);
    v("features", features);
    v("elements", elements);
    v("targetType", targetType);
    v("castType", castType);
    v("equipCount", equipCount);
    v("scriptID", scriptID);
    v("cutin", cutin);
    v("icon", icon);
    v("effectID", effectID);
    v("attachedID", attachedID);
  }
};

}  // namespace hm
