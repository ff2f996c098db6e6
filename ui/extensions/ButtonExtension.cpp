/*
 * Wraps a Lua function and its extra arguments as a button's click listener, and clears such
 * listeners again; a null button or empty function is ignored.
 */
#include "ui/extensions/ButtonExtension.h"

#include <utility>

#include "platform/canvas/Button.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void ButtonExtension::RegisterLuaClick(pf::Button* button, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  if (button == nullptr || !luaFunc) return;
  button->onClick.AddListener(CanvasExtensionUtility::Spread(std::move(luaFunc), std::move(args)));
}

void ButtonExtension::RemoveAllClick(pf::Button* button) {
  if (button != nullptr) button->onClick.RemoveAllListeners();
}

}  // namespace hm
