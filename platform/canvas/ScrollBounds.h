#pragma once
// The measures of a scroll view, in the viewport's local space (depth 0): the view bounds, the
// content bounds (the box of the content's four corners) and their widening to the view size.
#include "platform/core/Math.h"

namespace pf {

class RectTransform;

class ScrollBounds {
 public:
  // The viewport's rectangle.
  static Bounds ViewBounds(const RectTransform& viewport);
  // The axis-aligned box of the rectangle's world corners, taken into the viewport's space.
  static Bounds RectBounds(const RectTransform& viewport, const RectTransform& rect);
  // Content smaller than the view on an axis counts as filling it there, keeping the content's
  // pivot point in place.
  static void FitToView(Bounds& content, const Bounds& view, Vec2 pivot);
  // How far an elastic edge gives for a pull of overStretch in a view of viewSize; 0 for a view
  // of no size.
  static float RubberDelta(float overStretch, float viewSize);
};

}  // namespace pf
