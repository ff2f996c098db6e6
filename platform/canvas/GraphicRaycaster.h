#pragma once
// Hit tests the graphics of the canvas on its node (not those of nested canvases, which need
// raycasters of their own). A canvas without one lets touches through.
#include <vector>

#include "platform/canvas/BaseRaycaster.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"

namespace pf {

class Canvas;

class GraphicRaycaster : public Component, public BaseRaycaster {
 public:
  // Skip graphics whose back faces the camera.
  bool ignoreReversedGraphics = true;

  Canvas* canvas() const;
  // Appends the hits at the pointer's position, unsorted.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const override;
  bool raycastEnabled() const override { return isActiveAndEnabled(); }
};

}  // namespace pf
