#pragma once
// A grid layout group that, with AutoCellSize, computes its cell width at creation from its
// own width: (width - left padding - right padding) / constraint count - spacing x. A
// constraint count of 0 or less leaves the cell size as it is.
#include "platform/canvas/GridLayoutGroup.h"

namespace hm {

class QFGridLayoutGroup : public pf::GridLayoutGroup {
 public:
  bool AutoCellSize = false;

  void Awake() override;
};

}  // namespace hm
