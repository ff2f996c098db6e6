#pragma once
// The reply of a server-state poll.
#include <cstdint>

namespace hm {

struct ServerTag {
  int tag = 0;
  int64_t down_time = 0;

  template <class V>
  void Visit(V& v) {
    v("tag", tag);
    v("down_time", down_time);
  }
};

}  // namespace hm
