#pragma once
// One owned cell; done_time and giveup_end_time are server seconds.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace hm {

struct Grid {
  int32_t id = 0;
  int32_t tid = 0;
  int32_t level = 0;
  int64_t done_time = 0;
  int32_t time = 0;
  int64_t giveup_end_time = 0;
  int64_t ms_time = 0;
  nlohmann::ordered_json hp_pool;  // null when absent

  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("tid", tid);
    v("level", level);
    v("done_time", done_time);
    v("time", time);
    v("giveup_end_time", giveup_end_time);
    v("ms_time", ms_time);
    v("hp_pool", hp_pool);
  }
};

}  // namespace hm
