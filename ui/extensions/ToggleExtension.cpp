/*
 * Binds one Lua function at a time to a canvas toggle's onValueChanged, clearing the run-time
 * listeners before it adds the packaged one.
 */
#include "ui/extensions/ToggleExtension.h"

#include <utility>

#include "platform/canvas/Toggle.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void ToggleExtension::RegisterLuaClick(pf::Toggle* toggle, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  if (toggle == nullptr) return;
  toggle->onValueChanged.RemoveAllListeners();
  // An empty function leaves the toggle cleared, because the removal above has already run by
  // then.
  if (luaFunc) toggle->onValueChanged.AddListener(CanvasExtensionUtility::Package<bool>(std::move(luaFunc), std::move(args)));
}

void ToggleExtension::RemoveAllClick(pf::Toggle* toggle) {
  if (toggle != nullptr) toggle->onValueChanged.RemoveAllListeners();
}

}  // namespace hm
