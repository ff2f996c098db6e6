#pragma once
// The retained-mode progress bar for Lua: click, any LuaSupportedEventType, and the value
// change (Lua receives the change event of the bar's value and the extra arguments).
#include "platform/lua/LuaStack.h"
#include "ui/extensions/LuaSupportedEventType.h"

namespace pf::tk {
class ProgressBar;
}

namespace hm {

class ProgressBarExtension {
 public:
  static void RegisterLuaClick(pf::tk::ProgressBar* bar, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterLuaEvent(pf::tk::ProgressBar* bar, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                               pf::LuaVarArgs args);
  static void RegisterLuaValueChanged(pf::tk::ProgressBar* bar, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm
