#pragma once
// The retained-mode toggle's Lua click (CS.tk.ToggleExtension), as the button's.
#include "platform/lua/LuaStack.h"

namespace pf::tk {
class Toggle;
}

namespace hm::tk {

class ToggleExtension {
 public:
  static void RegisterLuaClick(pf::tk::Toggle* toggle, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm::tk
