/*
 * Holds one language record; Visit passes the base part, then conf_id and name with their field
 * names, to the visitor.
 */
#pragma once
// A device language.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct DeviceLanguageConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"config", "device_languages"};

  int32_t conf_id{};
  std::string name{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("conf_id", conf_id);
    v("name", name);
  }
};

}  // namespace hm
