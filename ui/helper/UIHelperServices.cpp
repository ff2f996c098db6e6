/*
 * Keeps one process-wide set of hooks that Set replaces as a whole and the forwarding calls read
 * afresh, so a later Set takes effect on the next call.
 */
#include "ui/helper/UIHelperServices.h"

#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {

// A function-local static is built on first use, so a static initializer in another source file
// may call Set before this file's own statics have run.
UIHelperServices::Hooks& Slot() {
  static UIHelperServices::Hooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("UIHelperServices", [] {
  const UIHelperServices::Hooks& h = Slot();
  return std::vector<pf::HookTables::Entry>{
      {"HasMaintainNotify", static_cast<bool>(h.HasMaintainNotify)},
      {"RequestMaintainNotify", static_cast<bool>(h.RequestMaintainNotify)},
      {"IsLoading", static_cast<bool>(h.IsLoading)},
  };
});

}  // namespace

void UIHelperServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const UIHelperServices::Hooks& UIHelperServices::Get() { return Slot(); }

bool UIHelperServices::HasMaintainNotify() { return Slot().HasMaintainNotify && Slot().HasMaintainNotify(); }

bool UIHelperServices::IsLoading() { return Slot().IsLoading && Slot().IsLoading(); }

void UIHelperServices::RequestMaintainNotify(std::function<void(bool)> callback) {
  if (Slot().RequestMaintainNotify) {
    Slot().RequestMaintainNotify(std::move(callback));
    return;
  }
  if (callback) callback(false);
}

}  // namespace hm
