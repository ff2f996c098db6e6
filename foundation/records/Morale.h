#pragma once
// A troop's morale: value at `time`, cap and change rate.
#include <cstdint>

namespace hm {

struct Morale {
  float val = 0;
  int64_t time = 0;
  float max = 0;
  float speed = 0;

  template <class V>
  void Visit(V& v) {
    v("val", val);
    v("time", time);
    v("max", max);
    v("speed", speed);
  }
};

}  // namespace hm
