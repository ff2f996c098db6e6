#pragma once
// A hero's replenishment in the wild; end_ts is in server seconds.
#include <cstdint>
#include <optional>
#include <vector>

namespace hm {

struct WildAdd {
  int64_t start_ts = 0;
  int64_t end_ts = 0;
  int32_t speed = 0;
  int32_t tile_id = 0;
  std::optional<std::vector<int32_t>> progress;

  template <class V>
  void Visit(V& v) {
    v("start_ts", start_ts);
    v("end_ts", end_ts);
    v("speed", speed);
    v("tile_id", tile_id);
    v("progress", progress);
  }
};

}  // namespace hm
