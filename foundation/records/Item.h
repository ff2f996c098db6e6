#pragma once
// One entry of the item bag.
#include <cstdint>

namespace hm {

struct Item {
  int32_t id = 0;
  int32_t count = 0;

  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("count", count);
  }
};

}  // namespace hm
