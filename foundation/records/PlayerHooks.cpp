/*
 * Keeps one process-wide hook table, which Set replaces whole and PlayerId consults on each call,
 * so a later Set takes effect at once.
 */
#include "foundation/records/PlayerHooks.h"

#include <utility>

#include "platform/core/HookTables.h"

namespace hm {

namespace {

PlayerHooks::Hooks& Slot() {
  // Built on first use, so it exists however early it is asked for.
  static PlayerHooks::Hooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("PlayerHooks", [] {
  return std::vector<pf::HookTables::Entry>{{"GetPlayerId", static_cast<bool>(Slot().GetPlayerId)}};
});

}  // namespace

void PlayerHooks::Set(Hooks hooks) { Slot() = std::move(hooks); }

const PlayerHooks::Hooks& PlayerHooks::Get() { return Slot(); }

std::optional<int32_t> PlayerHooks::PlayerId() {
  if (!Slot().GetPlayerId) return std::nullopt;
  return Slot().GetPlayerId();
}

}  // namespace hm
