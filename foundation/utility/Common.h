#pragma once
// Comparison of an enumeration value with a member name.
//
// An enumeration takes part by declaring, next to it, a function found by argument-dependent
// lookup:  std::span<const std::pair<std::string_view, E>> EnumNames(E);
#include <span>
#include <string_view>
#include <utility>

namespace hm {

class Common {
 public:
  // True when strType is exactly (case-sensitive) a member name of E whose value is value.
  // An unknown name gives false.
  template <typename E>
  static bool EnumCompare(std::string_view strType, int value) {
    for (const auto& [name, member] : EnumNames(E{})) {
      if (name == strType) return static_cast<int>(member) == value;
    }
    return false;
  }
};

}  // namespace hm
