#pragma once
// Lua listeners added to a rich text input field's value change and end of editing; Lua
// receives (text, args...).
#include "platform/lua/LuaStack.h"

namespace pf {
class RichInputField;
}

namespace hm {

class RichInputExtension {
 public:
  static void RegisterLuaCall(pf::RichInputField* inputField, pf::LuaFunction call, pf::LuaVarArgs args);
  static void RegisterEndEditLuaCall(pf::RichInputField* inputField, pf::LuaFunction call, pf::LuaVarArgs args);
};

}  // namespace hm
