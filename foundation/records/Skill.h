/*
 * Describes a skill with a hero list, absent until set, and a free-form JSON progress value, null
 * until set, all open to a visitor by name.
 */
#pragma once
// One entry of the skill bag.
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

struct Skill {
  int32_t available = 0;
  std::optional<std::vector<int64_t>> heros;
  bool enable = false;
  nlohmann::ordered_json progress;

  template <class V>
  void Visit(V& v) {
    v("available", available);
    v("heros", heros);
    v("enable", enable);
    v("progress", progress);
  }
};

}  // namespace hm
