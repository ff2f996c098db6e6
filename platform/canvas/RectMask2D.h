#pragma once
// Clips its subtree to its own rectangle: touches outside it do not reach the graphics below.
#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/core/Component.h"

namespace pf {

class RectMask2D : public Component, public ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const override;
};

}  // namespace pf
