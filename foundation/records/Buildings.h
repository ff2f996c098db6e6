#pragma once
// The main city's buildings.
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/records/PlayerMap.h"

namespace hm {

struct Buildings {
  std::optional<std::vector<int32_t>> edifice;  // rows of the "buildings" table
  std::optional<PlayerMap<int64_t>> queue;
  std::optional<std::vector<int32_t>> effects;

  template <class V>
  void Visit(V& v) {
    v("edifice", edifice);
    v("queue", queue);
    v("effects", effects);
  }
};

}  // namespace hm
