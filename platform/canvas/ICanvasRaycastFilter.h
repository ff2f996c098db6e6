#pragma once
// A component on a graphic's node or above it that can refuse a hit at a screen point.
#include "platform/core/Math.h"

namespace pf {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace pf
