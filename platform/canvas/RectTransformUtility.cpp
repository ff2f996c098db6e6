/*
 * Turns screen points into points on a UI rectangle's plane and back. A screen point becomes a
 * ray, the ray is cut with the rectangle's plane, and the hit is carried into local space, where
 * the containment test compares it with the rectangle; a miss is passed up as false.
 * ScreenCenterOf goes the opposite way, from a node's world corners to the screen.
 */
#include "platform/canvas/RectTransformUtility.h"

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/core/Node.h"
#include "platform/engine/Camera.h"

namespace pf {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vec2 screen) {
  if (cam) return cam->ScreenPointToRay(screen);
  // Starts far back on z so that a rectangle near z 0 lies ahead of the origin; an unrotated one
  // at z 0 is hit at t = 100000.
  return Ray({screen.x, screen.y, -100000.0f}, Vec3::forward());
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vec3 world) {
  if (!cam) return {world.x, world.y};
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                              const Camera* cam, Vec3& world) {
  const Ray ray = ScreenPointToRay(cam, screen);
  const Vec3 normal = rect.rotation() * Vec3::back();
  const float denom = Vec3::Dot(ray.direction, normal);
  if (std::fabs(denom) < 1e-8f) return false;
  const float t = Vec3::Dot(rect.position() - ray.origin, normal) / denom;
  if (t < 0) return false;
  world = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                              const Camera* cam, Vec2& local) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
  const Vec3 p = rect.InverseTransformPoint(world);
  local = {p.x, p.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera* cam) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
  const Rect r = rect.rect();
  // Points on the border count as inside, on all four sides.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

std::optional<Vec2> RectTransformUtility::ScreenCenterOf(const Node& node) {
  auto* rt = dynamic_cast<RectTransform*>(node.transform());
  Canvas* canvas = node.GetComponentInParent<Canvas>();
  if (!rt || !canvas) return std::nullopt;
  Canvas::ForceUpdateCanvases();
  const auto c = rt->GetWorldCorners();
  // Corners 0 and 2 are opposite, so their midpoint is the centre whatever the pivot or rotation.
  const Vec3 centre = (c[0] + c[2]) * 0.5f;
  return WorldToScreenPoint(canvas->eventCamera(), centre);
}

}  // namespace pf
