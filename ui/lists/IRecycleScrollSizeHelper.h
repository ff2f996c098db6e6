#pragma once
// Optional measure of a recycling list's first lines, for scroll estimates.
#include "platform/core/Math.h"

namespace hm {

class IRecycleScrollSizeHelper {
 public:
  virtual ~IRecycleScrollSizeHelper() = default;
  // The 2D size of the first iItemsCount lines.
  virtual pf::Vec2 GetItemsSize(int iItemsCount) = 0;
};

}  // namespace hm
