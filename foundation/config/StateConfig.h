/*
 * Adds a single text, the name, to what the base row already maps.
 */
#pragma once
// A state.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct StateConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"state", "state"};

  std::string name{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
  }
};

}  // namespace hm
