#pragma once
// Novice buffs; row 1 value[0] is the novice protection in hours.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct NoviceBuffConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"avatar", "novice_buffs"};

  std::string name{};
  std::vector<int32_t> value{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("value", value);
  }
};

}  // namespace hm
