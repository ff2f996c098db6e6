/*
 * Pure geometry on bounds flattened to depth 0, with no state kept between calls.
 */
#include "platform/canvas/ScrollBounds.h"

#include <cmath>

#include "platform/canvas/RectTransform.h"

namespace pf {

Bounds ScrollBounds::ViewBounds(const RectTransform& viewport) {
  const Rect r = viewport.rect();
  return Bounds(Vec3(r.center().x, r.center().y, 0), Vec3(r.size().x, r.size().y, 0));
}

Bounds ScrollBounds::RectBounds(const RectTransform& viewport, const RectTransform& rect) {
  const Mat4 toView = viewport.worldToLocalMatrix();
  Vec3 lo, hi;
  bool first = true;
  for (const Vec3& w : rect.GetWorldCorners()) {
    Vec3 p = toView.MultiplyPoint3x4(w);
    // Depth is dropped so that a tilted or offset rectangle still compares with the flat view
    // bounds.
    p.z = 0;
    lo = first ? p : Vec3::Min(lo, p);
    hi = first ? p : Vec3::Max(hi, p);
    first = false;
  }
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}

void ScrollBounds::FitToView(Bounds& content, const Bounds& view, Vec2 pivot) {
  Vec3 size = content.size(), center = content.center;
  const Vec3 excess = view.size() - size;
  if (excess.x > 0) {
    // Moves the centre so that the added size grows away from the pivot. Content 0..60 in a view
    // 0..100 with pivot 0 has an excess of 40, so its centre goes from 30 to 50 and the box
    // becomes 0..100.
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view.size().y;
  }
  content = Bounds(center, size);
}

float ScrollBounds::RubberDelta(float overStretch, float viewSize) {
  if (!(viewSize > 0)) return 0;
  // The give rises with the pull but stays below viewSize: a pull of 100 in a view of 100 gives
  // about 35.5.
  return (1 - 1 / ((std::fabs(overStretch) * 0.55f / viewSize) + 1)) * viewSize * Mathf::Sign(overStretch);
}

}  // namespace pf
