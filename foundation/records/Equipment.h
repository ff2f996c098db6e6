#pragma once
// One entry of the equipment bag.
#include <cstdint>

#include "foundation/records/Attribute.h"

namespace hm {

struct Equipment {
  int32_t tid = 0;
  int64_t owner = 0;  // the hero that wears it
  int32_t level = 0;
  Attribute attr;

  template <class V>
  void Visit(V& v) {
    v("tid", tid);
    v("owner", owner);
    v("level", level);
    v("attr", attr);
  }
};

}  // namespace hm
