#pragma once
// The player's own map mark.
#include <cstdint>
#include <string>

namespace hm {

struct MapMark {
  std::string desc;
  int64_t ts = 0;

  template <class V>
  void Visit(V& v) {
    v("desc", desc);
    v("ts", ts);
  }
};

}  // namespace hm
