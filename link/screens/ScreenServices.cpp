/*
 * Keeps one process-wide hook table and forwards camera requests to it; a null canvas is dropped
 * just as an unset hook is.
 */
#include "link/screens/ScreenServices.h"

#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {

ScreenServices::Hooks& Slot() {
  static ScreenServices::Hooks hooks;
  return hooks;
}

// The lambda reads the slot when it is called, so a hook set after this registration still shows
// as present.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("ScreenServices", [] {
  return std::vector<pf::HookTables::Entry>{
      {"SetCanvasRenderCamera", static_cast<bool>(Slot().SetCanvasRenderCamera),
       "World-map phase, owned-neighbour query and teardown back to login"},
  };
});

}  // namespace

void ScreenServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const ScreenServices::Hooks& ScreenServices::Get() { return Slot(); }

void ScreenServices::SetCanvasRenderCamera(pf::Node* canvas) {
  if (Slot().SetCanvasRenderCamera && canvas != nullptr) Slot().SetCanvasRenderCamera(canvas);
}

}  // namespace hm
