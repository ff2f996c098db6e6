#pragma once
// Lua callbacks of a Draggable: each registration sets the callback of its kind, replacing the
// previous one; Lua receives the pointer event data (the one pointer table form).
#include "platform/lua/LuaStack.h"

namespace hm {

class Draggable;

class DraggableExtension {
 public:
  static void RegisterLuaPointerDown(Draggable* draggable, pf::LuaFunction luaFunc);
  static void RegisterLuaPointerMove(Draggable* draggable, pf::LuaFunction luaFunc);
  static void RegisterLuaPointerUp(Draggable* draggable, pf::LuaFunction luaFunc);
  static void RegisterLuaPointerClick(Draggable* draggable, pf::LuaFunction luaFunc);
  static void RemoveAllPointEvent(Draggable* draggable);
};

}  // namespace hm
