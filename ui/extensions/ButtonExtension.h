#pragma once
// Lua click listeners on a canvas button: each registration adds one, called with the extra
// arguments alone (no sender).
#include "platform/lua/LuaStack.h"

namespace pf {
class Button;
}

namespace hm {

class ButtonExtension {
 public:
  static void RegisterLuaClick(pf::Button* button, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  // Removes the run-time click listeners; those bound by the layout stay.
  static void RemoveAllClick(pf::Button* button);
};

}  // namespace hm
