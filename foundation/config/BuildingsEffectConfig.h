/*
 * Ties the "building_effects" view of the "buildings" table to a row that reads only its id.
 */
#pragma once
// A building effect.
#include <cstdint>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct BuildingsEffectConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"buildings", "building_effects"};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
  }
};

}  // namespace hm
