#pragma once
// What the screens ask of subsystems above the link layer. The start scene sets them once;
// unset entries are skipped.
#include <functional>

namespace pf {
class Node;
}

namespace hm {

class ScreenServices {
 public:
  struct Hooks {
    // CameraController.SetCanvasRenderCamera: the world camera rig's UI camera renders the canvas.
    // Unset: skipped.
    std::function<void(pf::Node* canvas)> SetCanvasRenderCamera;
  };

  static void Set(Hooks hooks) { Slot() = std::move(hooks); }
  static const Hooks& Get() { return Slot(); }
  static void SetCanvasRenderCamera(pf::Node* canvas) {
    if (Slot().SetCanvasRenderCamera && canvas != nullptr) Slot().SetCanvasRenderCamera(canvas);
  }

 private:
  static Hooks& Slot() {
    static Hooks hooks;
    return hooks;
  }
};

}  // namespace hm
