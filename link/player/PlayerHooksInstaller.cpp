#include "link/player/PlayerHooksInstaller.h"

#include <optional>

#include "foundation/records/PlayerHooks.h"
#include "foundation/records/Troop.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerJson.h"

namespace hm {

void PlayerHooksInstaller::Install() {
  PlayerHooks::Hooks hooks;
  hooks.GetPlayerId = []() -> std::optional<int32_t> {
    const MainPlayer* player = MainPlayer::Instance();
    if (player == nullptr) return std::nullopt;
    return player->id;
  };
  hooks.ReadTroop = [](const PlayerHooks::Json& json, Troop& out, std::string& err) {
    return PlayerJson::Read(json, out, err);
  };
  PlayerHooks::Set(std::move(hooks));
}

void PlayerHooksInstaller::Uninstall() { PlayerHooks::Set({}); }

}  // namespace hm
