#pragma once
// What the floors below the player layer read of it: the logged-in player and the player
// records' JSON reader. The player layer fills the table at start-up (PlayerHooksInstaller);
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
    // Maps a JSON object onto a troop record by member name, strictly; false with the reason
    // in err when a member does not map. Unset: false, err names the missing reader.
    std::function<bool(const Json& json, Troop& out, std::string& err)> ReadTroop;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static std::optional<int32_t> PlayerId();
  static bool ReadTroop(const Json& json, Troop& out, std::string& err);
};

}  // namespace hm
