#pragma once
// What the canvas widgets ask of the floors above them. The client fills it at start-up.
#include <functional>

namespace pf {
class Camera;
}

namespace hm {

class WidgetServices {
 public:
  struct Hooks {
    // The world camera rig's UI camera, when a rig is loaded. Unset: none (null).
    std::function<pf::Camera*()> UICamera;
    // Whether the game function of this id is unlocked for the player. Unset: every function
    // counts as locked (false).
    std::function<bool(int)> IsSystemUnlock;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static pf::Camera* UICamera();
  static bool IsSystemUnlock(int funcType);
};

}  // namespace hm
