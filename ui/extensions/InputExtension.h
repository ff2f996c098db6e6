#pragma once
// A Lua value-changed listener added to a canvas input field; Lua receives (text, args...).
#include "platform/lua/LuaStack.h"

namespace pf {
class InputField;
}

namespace hm {

class InputExtension {
 public:
  static void RegisterLuaCall(pf::InputField* inputField, pf::LuaFunction call, pf::LuaVarArgs args);
};

}  // namespace hm
