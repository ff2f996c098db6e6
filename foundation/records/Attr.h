/*
 * Holds five integer attributes, zero by default, and hands each by reference with its name to a
 * visitor.
 */
#pragma once
// A hero's attributes.
#include <cstdint>

namespace hm {

struct Attr {
  int32_t attack = 0;
  int32_t armor = 0;
  int32_t spell = 0;
  int32_t resistance = 0;
  int32_t speed = 0;

  template <class V>
  void Visit(V& v) {
    v("attack", attack);
    v("armor", armor);
    v("spell", spell);
    v("resistance", resistance);
    v("speed", speed);
  }
};

}  // namespace hm
