/*
 * Ties a special property row's members to typed fields, leaving one member as raw JSON for its
 * users to interpret.
 */
#pragma once
// A special property.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/config/ConfigBase.h"
#include "foundation/config/ConfigJson.h"

namespace hm {

struct SpecialProps : ConfigBase {
  static constexpr RefAttribute Attribute{"avatar", "special_props"};

  std::optional<int32_t> quality{};
  std::string icon{};
  std::string bigIcon{};
  // Takes a value of any shape; stays a null tree when the member is absent.
  ConfigJson params{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("quality", quality);
    v("icon", icon);
    v("bigIcon", bigIcon);
    v("params", params);
  }
};

}  // namespace hm
