#pragma once
// The Lua value-changed listener of a canvas toggle: a registration replaces the run-time
// listeners (those bound by the layout stay); Lua receives (isOn, args...).
#include "platform/lua/LuaStack.h"

namespace pf {
class Toggle;
}

namespace hm {

class ToggleExtension {
 public:
  static void RegisterLuaClick(pf::Toggle* toggle, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RemoveAllClick(pf::Toggle* toggle);
};

}  // namespace hm
