#include "link/update/UpdateServices.h"

namespace hm {
namespace {
UpdateServices::Hooks& Storage() {
  static UpdateServices::Hooks hooks;
  return hooks;
}
}  // namespace

void UpdateServices::Set(Hooks hooks) { Storage() = std::move(hooks); }
const UpdateServices::Hooks& UpdateServices::Get() { return Storage(); }

}  // namespace hm
