#pragma once
// The recycling list classes for Lua: the owner operations and properties.

namespace pf {
class LuaState;
}

namespace hm {

class ListLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to the Lua host's exporters.
  static void Install();
};

}  // namespace hm
