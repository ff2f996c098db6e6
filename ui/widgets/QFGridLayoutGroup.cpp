/*
 * Fixes the cell width once, in Awake, from the rectangle's width at that moment.
 */
#include "ui/widgets/QFGridLayoutGroup.h"

#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"

namespace hm {

void QFGridLayoutGroup::Awake() {
  if (!AutoCellSize || constraintCount <= 0 || !node()) return;
  auto* rt = dynamic_cast<pf::RectTransform*>(node()->transform());
  if (!rt) return;
  const float inner = rt->rect().width - static_cast<float>(padding.left) - static_cast<float>(padding.right);
  // A width of 320 with paddings of 10, 3 columns and spacing 5 gives 300 / 3 - 5 = 95.
  cellSize.x = inner / static_cast<float>(constraintCount) - spacing.x;
}

}  // namespace hm
