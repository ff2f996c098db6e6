#pragma once
// A scroll view for Lua: its value-changed listener (a registration replaces the run-time
// ones; Lua receives (normalised position as a 2D vector, args...)) and scrolling to a child.
#include "platform/lua/LuaStack.h"

namespace pf {
class ScrollRect;
}

namespace hm {

class ScrollRectExtension {
 public:
  static void RegisterLuaValueChanged(pf::ScrollRect* scrollView, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  // For 0 <= iIndex < the content's child count: the canvases update their layout, then the
  // content's local position becomes -(viewport local position + child local position), z 0.
  // Any other index does nothing.
  static void ScrollTo(pf::ScrollRect* scrollView, int iIndex);
};

}  // namespace hm
