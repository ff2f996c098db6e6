/*
 * Stores the camera hook in one shared slot, which Set replaces as a whole and UICameraCullingMask
 * reads.
 */
#include "foundation/entity/EffectLogicHooks.h"

#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {

// A function-local static is built on first use, so the slot is ready even if another file's
// static initialiser calls Set.
EffectLogicHooks::Hooks& Slot() {
  static EffectLogicHooks::Hooks hooks;
  return hooks;
}

// The constant exists for its initialiser, which registers the hook's entry at start-up.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("EffectLogicHooks", [] {
  return std::vector<pf::HookTables::Entry>{
      {"UICameraCullingMask", static_cast<bool>(Slot().UICameraCullingMask),
       "World camera: set when the camera rig is initialised"},
  };
});

}  // namespace

void EffectLogicHooks::Set(Hooks hooks) { Slot() = std::move(hooks); }

const EffectLogicHooks::Hooks& EffectLogicHooks::Get() { return Slot(); }

std::optional<int> EffectLogicHooks::UICameraCullingMask() {
  return Slot().UICameraCullingMask ? Slot().UICameraCullingMask() : std::nullopt;
}

}  // namespace hm
