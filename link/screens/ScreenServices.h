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

  static void Set(Hooks hooks);
  static const Hooks& Get();
  static void SetCanvasRenderCamera(pf::Node* canvas);
};

}  // namespace hm
