#pragma once
// A corner of a polygon being triangulated: its position and its index in the outline.
#include "platform/core/Math.h"

namespace hm {

struct Nodedata {
  pf::Vec3 pos;
  int index = 0;
};

}  // namespace hm
