#pragma once
// The attributes of a piece of equipment.
#include <cstdint>

namespace hm {

struct Attribute {
  int64_t physics = 0;
  int64_t magic = 0;
  int64_t defence = 0;
  int64_t speed = 0;
  int64_t political = 0;
  int64_t charm = 0;

  template <class V>
  void Visit(V& v) {
    v("physics", physics);
    v("magic", magic);
    v("defence", defence);
    v("speed", speed);
    v("political", political);
    v("charm", charm);
  }
};

}  // namespace hm
