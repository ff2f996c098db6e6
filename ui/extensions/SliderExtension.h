#pragma once
// The Lua value-changed listener of a canvas slider: a registration replaces the run-time
// listeners; Lua receives (value, args...).
#include "platform/lua/LuaStack.h"

namespace pf {
class Slider;
}

namespace hm {

class SliderExtension {
 public:
  static void RegisterLuaValueChanged(pf::Slider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RemoveAllClick(pf::Slider* slider);
};

}  // namespace hm
