#pragma once
// The retained-mode button's Lua click (CS.tk.ButtonExtension): a click listener whose Lua
// function receives the click event and the extra arguments.
#include "platform/lua/LuaStack.h"

namespace pf::tk {
class Button;
}

namespace hm::tk {

class ButtonExtension {
 public:
  static void RegisterLuaClick(pf::tk::Button* button, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm::tk
