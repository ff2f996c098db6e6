/*
 * Holds one country row; Visit hands the base fields first, then each own field by name, to any
 * visitor.
 */
#pragma once
// A country.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct CountriesConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"state", "countries"};

  std::string name{};
  int32_t stateid{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("stateid", stateid);
  }
};

}  // namespace hm
