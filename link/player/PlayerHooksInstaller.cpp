/*
 * Connects lower layers to the player model through callbacks, so they can ask for its id and city
 * position without including it. Each callback looks up MainPlayer::Instance when called, so
 * Install may run before a player exists.
 */
#include "link/player/PlayerHooksInstaller.h"

#include <optional>

#include "foundation/events/TutorialCreateNormalOccupiedRewardArgs.h"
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
  // [x, y] of the city; none without a player or a position.
  TutorialCreateNormalOccupiedRewardArgs::SetCityPositionSource([]() -> std::optional<IntPair> {
    const MainPlayer* player = MainPlayer::Instance();
    if (player == nullptr || !player->city_pos || player->city_pos->size() < 2) return std::nullopt;
    return IntPair{(*player->city_pos)[0], (*player->city_pos)[1]};
  });
}

// Clears both sources, so neither callback set by Install stays registered.
void PlayerHooksInstaller::Uninstall() {
  PlayerHooks::Set({});
  TutorialCreateNormalOccupiedRewardArgs::SetCityPositionSource(nullptr);
}

}  // namespace hm
