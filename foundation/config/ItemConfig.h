/*
 * Ties an item row's members to typed fields, the base row's members first, so that the shared
 * mapper can fill it.
 */
#pragma once
// An item.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct ItemConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"item", "items"};

  std::string name{};
  int32_t quality{};
  int32_t use{};
  int32_t type{};
  // Must be nested even for one entry: [[1,20]] fits, a flat [1,20] fails the whole row.
  std::vector<std::vector<int32_t>> param{};
  std::string icon{};
  std::string model_path{};
  std::string small_icon{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("quality", quality);
    v("use", use);
    v("type", type);
    v("param", param);
    v("icon", icon);
    v("model_path", model_path);
    v("small_icon", small_icon);
  }
};

}  // namespace hm
