/*
 * Passes a toggle's Lua click on to the shared RegisterLuaCallback, with the event type fixed to
 * Click and the function and arguments moved along.
 */
#include "ui/extensions/TkToggleExtension.h"

#include <utility>

#include "platform/toolkit/BaseField.h"
#include "ui/extensions/ExtensionUtility.h"

namespace hm::tk {

void ToggleExtension::RegisterLuaClick(pf::tk::Toggle* toggle, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(toggle, LuaSupportedEventType::Click, std::move(luaFunc), std::move(args));
}

}  // namespace hm::tk
