#pragma once
// The game's vertical progress bar for Lua: click, any LuaSupportedEventType, and the value
// change (Lua receives the change event of the float value and the extra arguments).
#include "platform/lua/LuaStack.h"
#include "ui/extensions/LuaSupportedEventType.h"

namespace hm {

class VerticalProgressBar;

class VerticalProgressBarExtension {
 public:
  static void RegisterLuaClick(VerticalProgressBar* bar, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterLuaEvent(VerticalProgressBar* bar, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                               pf::LuaVarArgs args);
  static void RegisterLuaValueChanged(VerticalProgressBar* bar, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm
