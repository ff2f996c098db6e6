#pragma once
// One node of a mountain range: where it stands and how wide it is.
#include "platform/core/Math.h"

namespace hm {

class MountainRangeNode {
 public:
  MountainRangeNode(pf::Vec3 position, int width) : mNodePosition(position), mWidth(width) {}

  pf::Vec3 mNodePosition{};
  int mWidth = 0;
};

}  // namespace hm
