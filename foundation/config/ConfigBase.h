#pragma once
// Base of every typed configuration row, and the table/view a row type belongs to.
#include <cstdint>
#include <string_view>

namespace hm {

struct RefAttribute {
  std::string_view table;
  std::string_view view;
};

struct ConfigBase {
  virtual ~ConfigBase() = default;

  int32_t id{};

  template <class V>
  void Visit(V& v) {
    v("id", id);
  }
};

}  // namespace hm
