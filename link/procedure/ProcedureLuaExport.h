#pragma once
// The Lua-driven phase for Lua: CS.ProcedureLuaCommon with ChangeState(name), SetString,
// SetLong, SetInt, SetBoolean and GetString, GetLong, GetInt, GetBoolean.
namespace pf {
class LuaState;
}

namespace hm {

class ProcedureLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the host makes (idempotent).
  static void Install();
};

}  // namespace hm
