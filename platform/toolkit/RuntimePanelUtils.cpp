/*
 * Converts points and rectangles between screen, camera world, panel and element-local
 * coordinates. Each rectangle conversion maps two opposite corners as points and rebuilds a
 * rectangle from them. Conversions between two elements go through panel space.
 */
#include "platform/toolkit/RuntimePanelUtils.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/toolkit/Panel.h"

namespace pf::tk {
namespace {
// Takes the corners in either order, since a mapping may flip an axis: (5, 1) and (2, 4) give x 2
// to 5 and y 1 to 4.
Rect Bounds(Vec2 a, Vec2 b) {
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}
}  // namespace

Vec2 RuntimePanelUtils::ScreenToPanel(const IPanel* panel, Vec2 screen) {
  // The cast yields null for a null panel or another IPanel type; the point then comes back
  // unchanged.
  const auto* p = dynamic_cast<const Panel*>(panel);
  return p ? p->ScreenToPanel(screen) : screen;
}

Vec2 RuntimePanelUtils::CameraTransformWorldToPanel(const IPanel* panel, Vec3 world, const Camera& camera) {
  const Vec3 s = camera.WorldToScreenPoint(world);
  return ScreenToPanel(panel, {s.x, s.y});
}

Rect RuntimePanelUtils::CameraTransformWorldToPanelRect(const IPanel* panel, Vec3 world, Vec2 size,
                                                       const Camera& camera) {
  const Vec2 a = CameraTransformWorldToPanel(panel, world, camera);
  // The size extends right and down in world space: position (1, 5) with size (2, 3) has its
  // opposite corner at (3, 2).
  const Vec2 b = CameraTransformWorldToPanel(panel, world + Vec3(size.x, -size.y, 0), camera);
  return Bounds(a, b);
}

Vec2 ElementExtensions::WorldToLocal(const VisualElement& e, Vec2 p) { return e.worldTransform().Inverse().Apply(p); }

Vec2 ElementExtensions::LocalToWorld(const VisualElement& e, Vec2 p) { return e.worldTransform().Apply(p); }

Rect ElementExtensions::WorldToLocal(const VisualElement& e, Rect r) {
  return Bounds(WorldToLocal(e, r.min()), WorldToLocal(e, {r.xMax(), r.yMax()}));
}

Rect ElementExtensions::LocalToWorld(const VisualElement& e, Rect r) {
  return Bounds(LocalToWorld(e, r.min()), LocalToWorld(e, {r.xMax(), r.yMax()}));
}

Vec2 ElementExtensions::ChangeCoordinatesTo(const VisualElement& src, const VisualElement& dest, Vec2 p) {
  return WorldToLocal(dest, LocalToWorld(src, p));
}

Rect ElementExtensions::ChangeCoordinatesTo(const VisualElement& src, const VisualElement& dest, Rect r) {
  return WorldToLocal(dest, LocalToWorld(src, r));
}

void ElementExtensions::StretchToParentSize(VisualElement& e) {
  e.style().position = Position::Absolute;
  e.style().left = 0.0f;
  e.style().top = 0.0f;
  e.style().right = 0.0f;
  e.style().bottom = 0.0f;
}

}  // namespace pf::tk
