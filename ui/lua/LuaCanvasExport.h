#pragma once
// The canvas UI of platform/canvas for Lua (CS.pf.<Name>): graphics (Graphic, Image, RawImage,
// Text), the controls (Selectable, Button, Toggle, ToggleGroup, Slider, Scrollbar, ScrollRect,
// InputField) with their events as LuaUIEvent handles (button.onClick:AddListener(fn)), the
// layout types (LayoutElement, the layout groups with padding as a RectOffset table
// {left, right, top, bottom}, ContentSizeFitter, LayoutRebuilder, LayoutUtility), the canvas
// scaler, the graphic ray caster and the masks.
#include "platform/canvas/LayoutGroup.h"
#include "platform/lua/LuaStack.h"

namespace pf {

class LuaState;

template <>
struct LuaStack<RectOffset> {
  static void Push(lua_State* L, const RectOffset& v) {
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, v.left);
    lua_setfield(L, -2, "left");
    lua_pushinteger(L, v.right);
    lua_setfield(L, -2, "right");
    lua_pushinteger(L, v.top);
    lua_setfield(L, -2, "top");
    lua_pushinteger(L, v.bottom);
    lua_setfield(L, -2, "bottom");
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static RectOffset Get(lua_State* L, int i) {
    RectOffset v;
    if (!lua_istable(L, i)) return v;
    i = lua_absindex(L, i);
    int* fields[] = {&v.left, &v.right, &v.top, &v.bottom};
    const char* names[] = {"left", "right", "top", "bottom"};
    for (int k = 0; k < 4; ++k) {
      lua_getfield(L, i, names[k]);
      *fields[k] = LuaStack<int>::Get(L, -1);
      lua_pop(L, 1);
    }
    return v;
  }
};

}  // namespace pf

namespace hm {

class LuaCanvasExport {
 public:
  static void Register(pf::LuaState& state);
};

}  // namespace hm
