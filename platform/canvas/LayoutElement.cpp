/*
 * Queues a layout rebuild around the node; without a node or a RectTransform nothing is queued.
 */
#include "platform/canvas/LayoutElement.h"

#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"

namespace pf {

void LayoutElement::SetDirty() {
  if (node()) LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(node()->transform()));
}

}  // namespace pf
