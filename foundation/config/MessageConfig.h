/*
 * Ties a notice row's members to typed fields for the mapper; the message id is the base row's id,
 * so the base must be visited too.
 */
#pragma once
// A notice kind, keyed by message id.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct MessageConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"avatar", "msg_push"};

  std::string name{};
  int32_t persistent{};
  std::string lang_key{};
  std::string icon{};
  int32_t type{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("persistent", persistent);
    v("lang_key", lang_key);
    v("icon", icon);
    v("type", type);
  }
};

}  // namespace hm
