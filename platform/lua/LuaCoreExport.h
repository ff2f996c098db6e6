#pragma once
// Exports the engine core to Lua: CS.pf.Object, Node, Component and Transform.
namespace pf {

class LuaState;

class LuaCoreExport {
 public:
  static void Register(LuaState& state);
};

}  // namespace pf
