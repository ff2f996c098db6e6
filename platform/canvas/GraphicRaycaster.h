#pragma once
// Hit tests the graphics of the canvas on its node (not those of nested canvases, which need
// raycasters of their own). A canvas without one lets touches through. The blocking settings
// are kept as set: there are no 2D or 3D occluders to block a hit with.
#include <vector>

#include "platform/canvas/BaseRaycaster.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"

namespace pf {

class Canvas;

class GraphicRaycaster : public Component, public BaseRaycaster {
 public:
  enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

  // Skip graphics whose back faces the camera.
  bool ignoreReversedGraphics = true;
  // Which colliders in front of a graphic would block a hit, and on which layers.
  BlockingObjects blockingObjects = BlockingObjects::None;
  int blockingMask = -1;

  Canvas* canvas() const;
  // Appends the hits at the pointer's position, unsorted.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const override;
  bool raycastEnabled() const override { return isActiveAndEnabled(); }
};

}  // namespace pf
