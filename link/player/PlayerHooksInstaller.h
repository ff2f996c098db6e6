#pragma once
// Fills the hook tables through which lower floors read the player layer: the player model's
// id (PlayerHooks) and its city position (TutorialCreateNormalOccupiedRewardArgs).
namespace hm {

class PlayerHooksInstaller {
 public:
  static void Install();
  // Back to unset.
  static void Uninstall();
};

}  // namespace hm
