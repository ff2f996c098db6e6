#pragma once
// Adapts the node's grid layout group: padding, cell size, spacing, start corner, start axis,
// child alignment, constraint and constraint count, then queues the group's layout.
// Prefab type "GridLayoutGroupAdapt".
#include "platform/canvas/GridLayoutGroup.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/GridLayoutGroupAdaptConfig.h"

namespace hm {

class GridLayoutGroupAdapt : public AdaptBase<GridLayoutGroupAdaptConfig, pf::GridLayoutGroup> {
 public:
  static void RegisterType();

  void ApplyConfig(const GridLayoutGroupAdaptConfig& config) override;
  void CopyProperty(GridLayoutGroupAdaptConfig& config) override;
};

}  // namespace hm
