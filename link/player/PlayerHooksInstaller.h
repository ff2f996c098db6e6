#pragma once
// Fills the hook tables through which lower floors read the player layer (PlayerHooks): the
// player model's id and the strict JSON reader of the player records.
namespace hm {

class PlayerHooksInstaller {
 public:
  static void Install();
  // Back to unset.
  static void Uninstall();
};

}  // namespace hm
