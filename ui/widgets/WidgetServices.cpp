/*
 * Holds one process-wide set of hooks. Calls go to the hook if it is set and otherwise return null
 * or false, so widgets can ask before anything is installed.
 */
#include "ui/widgets/WidgetServices.h"

#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {

// Built on first use, so code running during static initialisation finds it constructed.
WidgetServices::Hooks& Slot() {
  static WidgetServices::Hooks hooks;
  return hooks;
}

// The lambda reads the slot whenever it runs, so its answer reflects the hooks set at that moment.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("WidgetServices", [] {
  return std::vector<pf::HookTables::Entry>{{"UICamera", static_cast<bool>(Slot().UICamera)},
                                             {"IsSystemUnlock", static_cast<bool>(Slot().IsSystemUnlock)}};
});

}  // namespace

// Replaces the whole set: a hook left empty in the argument becomes unset, even if it was set
// before.
void WidgetServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const WidgetServices::Hooks& WidgetServices::Get() { return Slot(); }

pf::Camera* WidgetServices::UICamera() { return Slot().UICamera ? Slot().UICamera() : nullptr; }

bool WidgetServices::IsSystemUnlock(int funcType) {
  return Slot().IsSystemUnlock ? Slot().IsSystemUnlock(funcType) : false;
}

}  // namespace hm
