/*
 * Transfers eight layout values between a property set and the node's grid layout group. Applying
 * and copying mirror each other field by field, so a value added to one belongs in the other too.
 * Both return early when the group is not found.
 */
#include "ui/adapt/GridLayoutGroupAdapt.h"

namespace hm {

void GridLayoutGroupAdapt::RegisterType() { RegisterAdapter<GridLayoutGroupAdapt>("GridLayoutGroupAdapt"); }

void GridLayoutGroupAdapt::ApplyConfig(const GridLayoutGroupAdaptConfig& config) {
  pf::GridLayoutGroup* group = Adapted("GridLayoutGroupAdapt");
  if (!group) return;
  group->padding = config.padding;
  group->cellSize = config.cellSize;
  group->spacing = config.spacing;
  group->startCorner = config.startCorner;
  group->startAxis = config.startAxis;
  group->childAlignment = config.childAlignment;
  group->constraint = config.constraint;
  group->constraintCount = config.constraintCount;
  // Comes after the last assignment, so one layout request covers all eight new values.
  // CopyProperty only reads the group and needs none.
  group->SetDirty();
}

void GridLayoutGroupAdapt::CopyProperty(GridLayoutGroupAdaptConfig& config) {
  pf::GridLayoutGroup* group = Adapted("GridLayoutGroupAdapt");
  if (!group) return;
  config.padding = group->padding;
  config.cellSize = group->cellSize;
  config.spacing = group->spacing;
  config.startCorner = group->startCorner;
  config.startAxis = group->startAxis;
  config.childAlignment = group->childAlignment;
  config.constraint = group->constraint;
  config.constraintCount = group->constraintCount;
}

}  // namespace hm
