#pragma once
// A Lua listener added to a recycling list's scroll-changed event; Lua receives (position as a
// 2D vector, args...).
#include "platform/lua/LuaStack.h"

namespace hm {

class RecycleScrollRectBase;

class RecycleScrollRectExtension {
 public:
  static void RegisterLuaCall(RecycleScrollRectBase* list, pf::LuaFunction call, pf::LuaVarArgs args);
};

}  // namespace hm
