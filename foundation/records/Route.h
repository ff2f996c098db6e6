#pragma once
// A march route as the server describes it: the start and target cells, the corner points
// between them and when the march started (server milliseconds).
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

struct Route {
  int32_t distance = 0;
  std::optional<std::vector<int32_t>> from_pos;
  // Corner points [[x, y], ...] from the start to the target, as the server sent them; the map
  // walks them and stops at the first bad one.
  nlohmann::ordered_json path;
  int64_t start_time = 0;
  std::optional<std::vector<int32_t>> target_pos;

  template <class V>
  void Visit(V& v) {
    v("distance", distance);
    v("from_pos", from_pos);
    v("path", path);
    v("start_time", start_time);
    v("target_pos", target_pos);
  }
};

}  // namespace hm
