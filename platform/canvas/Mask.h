#pragma once
// Clips its subtree to the graphic on its node (here: to its rectangle), for touches as for
// drawing.
#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/core/Component.h"

namespace pf {

class Mask : public Component, public ICanvasRaycastFilter {
 public:
  // Whether the masking graphic itself is drawn.
  bool showMaskGraphic = true;
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const override;
};

}  // namespace pf
