/*
 * Accepts a screen point only inside its node's rectangle; with no RectTransform there is nothing
 * to test and all points pass.
 */
#include "platform/canvas/RectMask2D.h"

#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Node.h"

namespace pf {

bool RectMask2D::IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const {
  auto* rt = node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
  return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

}  // namespace pf
