#pragma once
// One resource: current amount, growth rate and cap.
#include <cstdint>

namespace hm {

struct PointsValueDef {
  int32_t cur = 0;
  int32_t growth = 0;
  int32_t limit = 0;

  template <class V>
  void Visit(V& v) {
    v("cur", cur);
    v("growth", growth);
    v("limit", limit);
  }
};

}  // namespace hm
