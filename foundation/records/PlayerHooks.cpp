#include "foundation/records/PlayerHooks.h"

#include <utility>

namespace hm {

namespace {

PlayerHooks::Hooks& Slot() {
  static PlayerHooks::Hooks hooks;
  return hooks;
}

}  // namespace

void PlayerHooks::Set(Hooks hooks) { Slot() = std::move(hooks); }

const PlayerHooks::Hooks& PlayerHooks::Get() { return Slot(); }

std::optional<int32_t> PlayerHooks::PlayerId() {
  if (!Slot().GetPlayerId) return std::nullopt;
  return Slot().GetPlayerId();
}

}  // namespace hm
