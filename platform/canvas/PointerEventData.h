#pragma once
// What event handlers receive: the base data (selection events), a hit of a raycast, and a
// pointer's state (touch or mouse) through press, drag and release.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/engine/Camera.h"

namespace pf {

class Canvas;
class Graphic;

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

struct RaycastResult {
  Ref<Node> node;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;   // the canvas whose raycaster hit
  Ref<Camera> camera;   // its event camera; empty for overlay canvases
  float distance = 0;   // from the camera (0 for overlay)
  int sortingOrder = 0;
  int depth = 0;        // draw order within its root canvas; later is nearer
  int rootId = 0;       // instance id of the root canvas
  int index = 0;        // order in which the raycasters found it
  Vec3 worldPosition;
  Vec2 screenPosition;

  bool isValid() const { return node.Get() != nullptr; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  int pointerId = -1;  // finger id, or -1 for the left mouse button
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Vec2 scrollDelta;
  InputButton button = InputButton::Left;
  int clickCount = 0;
  double clickTime = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Ref<Node> pointerEnter;     // deepest node under the pointer that got an enter
  Ref<Node> pointerPress;     // node that took the press (or the click handler under it)
  Ref<Node> rawPointerPress;  // node hit at press, handler or not
  Ref<Node> lastPress;
  Ref<Node> pointerDrag;      // drag handler found at press
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<Node>> hovered;

  Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.Get(); }
  Camera* pressEventCamera() const { return pointerPressRaycast.camera.Get(); }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace pf
