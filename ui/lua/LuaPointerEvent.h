#pragma once
// Pointer event data in Lua: one table form everywhere (click component, delegates, widgets):
//   {position = {x, y}, pressPosition = {x, y}, pointerId = n, clickCount = n}
// A table of that form read back gives the same four members (others at their defaults); a
// null pointer is nil.
#include "platform/canvas/PointerEventData.h"
#include "platform/lua/LuaStack.h"

namespace pf {

template <>
struct LuaStack<PointerEventData> {
  static void Push(lua_State* L, const PointerEventData& d) {
    lua_createtable(L, 0, 4);
    LuaStack<Vec2>::Push(L, d.position);
    lua_setfield(L, -2, "position");
    LuaStack<Vec2>::Push(L, d.pressPosition);
    lua_setfield(L, -2, "pressPosition");
    lua_pushinteger(L, d.pointerId);
    lua_setfield(L, -2, "pointerId");
    lua_pushinteger(L, d.clickCount);
    lua_setfield(L, -2, "clickCount");
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static PointerEventData Get(lua_State* L, int i) {
    PointerEventData d;
    if (!lua_istable(L, i)) return d;
    i = lua_absindex(L, i);
    lua_getfield(L, i, "position");
    d.position = LuaStack<Vec2>::Get(L, -1);
    lua_getfield(L, i, "pressPosition");
    d.pressPosition = LuaStack<Vec2>::Get(L, -1);
    lua_getfield(L, i, "pointerId");
    d.pointerId = lua_isnil(L, -1) ? -1 : LuaStack<int>::Get(L, -1);
    lua_getfield(L, i, "clickCount");
    d.clickCount = LuaStack<int>::Get(L, -1);
    lua_pop(L, 4);
    return d;
  }
};

template <>
struct LuaStack<PointerEventData*> {
  static void Push(lua_State* L, const PointerEventData* d) {
    if (d) LuaStack<PointerEventData>::Push(L, *d);
    else lua_pushnil(L);
  }
};

template <>
struct LuaStack<const PointerEventData*> : LuaStack<PointerEventData*> {};

}  // namespace pf
