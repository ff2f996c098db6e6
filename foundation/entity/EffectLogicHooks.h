#pragma once
// What EffectLogic reads of the world camera, set by the camera rig when it is initialised.
#include <functional>
#include <optional>

namespace hm {

class EffectLogicHooks {
 public:
  struct Hooks {
    // The culling mask of the UI camera; none while there is no UI camera.
    // Unset: none, and the "Story" layer rule does not apply.
    std::function<std::optional<int>()> UICameraCullingMask;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static std::optional<int> UICameraCullingMask();
};

}  // namespace hm
