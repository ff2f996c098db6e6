#include "ui/helper/UIHelperServices.h"

#include <utility>

namespace hm {
namespace {

UIHelperServices::Hooks& Slot() {
  static UIHelperServices::Hooks hooks;
  return hooks;
}

}  // namespace

void UIHelperServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const UIHelperServices::Hooks& UIHelperServices::Get() { return Slot(); }

bool UIHelperServices::HasMaintainNotify() { return Slot().HasMaintainNotify && Slot().HasMaintainNotify(); }

void UIHelperServices::RequestMaintainNotify(std::function<void(bool)> callback) {
  if (Slot().RequestMaintainNotify) {
    Slot().RequestMaintainNotify(std::move(callback));
    return;
  }
  if (callback) callback(false);
}

}  // namespace hm
