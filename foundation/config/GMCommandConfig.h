/*
 * Row type of the tools/commands table; Visit offers the base part and then the three own fields,
 * by name, to a visitor.
 */
#pragma once
// One button of the GM console.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct GMCommandConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"tools", "commands"};

  int32_t index{};
  std::string btnName{};
  std::string code{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("index", index);
    v("btnName", btnName);
    v("code", code);
  }
};

}  // namespace hm
