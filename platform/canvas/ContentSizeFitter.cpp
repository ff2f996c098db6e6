/*
 * Sets the node's own rectangle to the size LayoutUtility reports, one axis per Fit call, and
 * marks that rectangle for a layout rebuild when SetDirty runs.
 */
#include "platform/canvas/ContentSizeFitter.h"

#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/LayoutUtility.h"
#include "platform/core/Node.h"

namespace pf {

void ContentSizeFitter::Fit(int axis) {
  auto* rt = node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
  if (!rt) return;
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  // Unconstrained has already returned, so the other branch here means PreferredSize.
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetDirty() {
  if (node()) LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(node()->transform()));
}

}  // namespace pf
