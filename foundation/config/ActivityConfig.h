/*
 * Binds a row's id, name and desc to the "list" view of the "activity" table through one Visit.
 */
#pragma once
// An activity.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct ActivityConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"activity", "list"};

  std::string name{};
  std::string desc{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("desc", desc);
  }
};

}  // namespace hm
