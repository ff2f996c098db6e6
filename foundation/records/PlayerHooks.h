#pragma once
// What the floors below the player layer read of it: the logged-in player. The player layer fills the table at start-up (PlayerHooksInstaller);
// until then every entry answers as noted.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hm {

struct Troop;

class PlayerHooks {
 public:
  using Json = nlohmann::ordered_json;

  struct Hooks {
    // The id of the player model; none while there is no player. Unset: none.
    std::function<std::optional<int32_t>()> GetPlayerId;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static std::optional<int32_t> PlayerId();
};

}  // namespace hm
