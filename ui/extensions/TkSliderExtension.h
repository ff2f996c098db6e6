#pragma once
// The retained-mode slider for Lua (CS.tk.SliderExtension): click, any LuaSupportedEventType,
// and the value change (Lua receives the change event of the float value and the extra
// arguments).
#include "platform/lua/LuaStack.h"
#include "ui/extensions/LuaSupportedEventType.h"

namespace pf::tk {
class Slider;
}

namespace hm::tk {

class SliderExtension {
 public:
  static void RegisterLuaClick(pf::tk::Slider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterLuaEvent(pf::tk::Slider* slider, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                               pf::LuaVarArgs args);
  static void RegisterLuaValueChanged(pf::tk::Slider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm::tk
