#pragma once
// The filled slider for Lua: the slider operations applied to its inner slider. Each returns
// false without an inner slider; called from Lua, that fails the call with kNoSlider.
#include "platform/lua/LuaStack.h"
#include "ui/extensions/LuaSupportedEventType.h"

namespace hm {

class FilledSlider;

class FilledSliderExtension {
 public:
  static constexpr const char* kNoSlider = "Internal slider is null.";
  static bool RegisterLuaClick(FilledSlider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static bool RegisterLuaEvent(FilledSlider* slider, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                               pf::LuaVarArgs args);
  static bool RegisterLuaValueChanged(FilledSlider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm
