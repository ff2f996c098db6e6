#pragma once
// Screen points against UI rectangles. A null camera means an overlay canvas, whose world x/y
// are screen pixels.
#include <optional>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Math.h"

namespace pf {

class Camera;
class Node;

class RectTransformUtility {
 public:
  // The point of rect's plane under the screen point, in rect's local space. False when the
  // ray runs parallel to the plane or meets it behind the camera.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                 Vec2& local);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                 Vec3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera* cam);
  static Vec2 WorldToScreenPoint(const Camera* cam, Vec3 world);
  static Ray ScreenPointToRay(const Camera* cam, Vec2 screen);
  // Screen point of the centre of a UI node's rectangle, through its canvas's event camera;
  // nothing for a node without a RectTransform or canvas. Serves as the click locator of
  // InputScript.
  static std::optional<Vec2> ScreenCenterOf(const Node& node);
};

}  // namespace pf
