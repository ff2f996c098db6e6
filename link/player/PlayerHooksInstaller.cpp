#include "link/player/PlayerHooksInstaller.h"

#include <optional>

#include "foundation/records/PlayerHooks.h"
#include "link/player/MainPlayer.h"

namespace hm {

void PlayerHooksInstaller::Install() {
  PlayerHooks::Hooks hooks;
  hooks.GetPlayerId = []() -> std::optional<int32_t> {
    const MainPlayer* player = MainPlayer::Instance();
    if (player == nullptr) return std::nullopt;
    return player->id;
  };
  PlayerHooks::Set(std::move(hooks));
}

void PlayerHooksInstaller::Uninstall() { PlayerHooks::Set({}); }

}  // namespace hm
