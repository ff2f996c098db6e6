/*
 * Keeps one process-wide table of update hooks, replaced as a whole by Set, and lists under
 * "UpdateServices" which entries are filled.
 */
#include "link/update/UpdateServices.h"

#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {
UpdateServices::Hooks& Storage() {
  // Built on first use, so static initialisers in other files can reach it in any order.
  static UpdateServices::Hooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("UpdateServices", [] {
  const UpdateServices::Hooks& h = Storage();
  return std::vector<pf::HookTables::Entry>{
      {"LoadUIRegistry", static_cast<bool>(h.LoadUIRegistry)},
      {"BootLua", static_cast<bool>(h.BootLua)},
      {"SetCanvasRenderCamera", static_cast<bool>(h.SetCanvasRenderCamera)},
      {"ShowDialog", static_cast<bool>(h.ShowDialog)},
  };
});
}  // namespace

void UpdateServices::Set(Hooks hooks) { Storage() = std::move(hooks); }
const UpdateServices::Hooks& UpdateServices::Get() { return Storage(); }

}  // namespace hm
