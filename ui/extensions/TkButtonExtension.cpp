/*
 * Passes a button's Lua click on to the shared RegisterLuaCallback, with the event type fixed to
 * Click and the function and arguments moved along.
 */
#include "ui/extensions/TkButtonExtension.h"

#include <utility>

#include "platform/toolkit/TextElement.h"
#include "ui/extensions/ExtensionUtility.h"

namespace hm::tk {

void ButtonExtension::RegisterLuaClick(pf::tk::Button* button, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(button, LuaSupportedEventType::Click, std::move(luaFunc), std::move(args));
}

}  // namespace hm::tk
