/*
 * Holds the one set of hooks through which the phases reach other subsystems, and reports to the
 * hook table which of them are filled. Set, Get, the table's callback and RandomIndex all work on
 * the same storage, so a replaced set is seen by the next reader.
 */
#include "link/procedure/ProcedureServices.h"

#include <random>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {
// A function-local static is built on first use, so it is ready even for a caller that runs while
// other files' globals are still being initialised.
ProcedureServices::Hooks& Storage() {
  static ProcedureServices::Hooks hooks;
  return hooks;
}

// The client places the camera rig, and so fills these, with the world-map phase.
constexpr std::string_view kMapPhase = "World-map phase, owned-neighbour query and teardown back to login";
constexpr std::string_view kTrial = "Trial mode";

// Random is a seam for tests (the standard generator serves the client) and not listed.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("ProcedureServices", [] {
  // Read when the callback runs, not when it is registered, so the entries show the hooks as they
  // are at that moment.
  const ProcedureServices::Hooks& h = Storage();
  return std::vector<pf::HookTables::Entry>{
      {"StartSDK", static_cast<bool>(h.StartSDK)},
      {"DoString", static_cast<bool>(h.DoString)},
      {"LuaChangeState", static_cast<bool>(h.LuaChangeState)},
      {"SubScenesInit", static_cast<bool>(h.SubScenesInit)},
      {"SubScenesDispose", static_cast<bool>(h.SubScenesDispose)},
      {"SubScenesUnloadAllHeroScene", static_cast<bool>(h.SubScenesUnloadAllHeroScene)},
      {"QualityInit", static_cast<bool>(h.QualityInit)},
      {"UIControllerInit", static_cast<bool>(h.UIControllerInit)},
      {"EnsureMouseEffect", static_cast<bool>(h.EnsureMouseEffect), kMapPhase},
      {"InitSoundSettings", static_cast<bool>(h.InitSoundSettings)},
      {"AccountUpdate", static_cast<bool>(h.AccountUpdate)},
      {"LoadingExists", static_cast<bool>(h.LoadingExists)},
      {"LoadingShow", static_cast<bool>(h.LoadingShow)},
      {"LoadingHide", static_cast<bool>(h.LoadingHide)},
      {"LoadingSetProgress", static_cast<bool>(h.LoadingSetProgress)},
      {"LoadingShowLanguage", static_cast<bool>(h.LoadingShowLanguage)},
      {"TrialInit", static_cast<bool>(h.TrialInit), kTrial},
      {"TrialUpdate", static_cast<bool>(h.TrialUpdate), kTrial},
      {"TrialDispose", static_cast<bool>(h.TrialDispose), kTrial},
      {"TrialGetBossTile", static_cast<bool>(h.TrialGetBossTile), kTrial},
      {"TrialLookAt", static_cast<bool>(h.TrialLookAt), kTrial},
      {"GameSceneInit", static_cast<bool>(h.GameSceneInit)},
      {"GameSceneUpdate", static_cast<bool>(h.GameSceneUpdate)},
      {"GameSceneClearAllTroopEntity", static_cast<bool>(h.GameSceneClearAllTroopEntity)},
      {"GameSceneDispose", static_cast<bool>(h.GameSceneDispose)},
      {"PersistentDataPath", !h.PersistentDataPath.empty()},
  };
});
}  // namespace

// Replaces the whole set: a hook left empty in the argument becomes unset, and Set({}) clears them
// all. References obtained from Get stay valid and show the new hooks.
void ProcedureServices::Set(Hooks hooks) { Storage() = std::move(hooks); }
const ProcedureServices::Hooks& ProcedureServices::Get() { return Storage(); }

// Gives an index in [0, n). For n <= 0 it gives 0, which is no valid index into an empty range, so
// callers check for emptiness themselves.
int ProcedureServices::RandomIndex(int n) {
  if (n <= 0) return 0;
  if (Storage().Random) {
    int v = Storage().Random(n);
    // An answer outside the range becomes 0: with n = 3, both -1 and 3 give 0, while 2 stays 2.
    return (v < 0 || v >= n) ? 0 : v;
  }
  // Seeded once, at the first draw without a hook. The distribution includes both bounds, hence n
  // - 1.
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

}  // namespace hm
