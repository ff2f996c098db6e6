#pragma once
// The publisher SDK for Lua, as static classes over the one instance: CS.SDKManager (Init,
// UseHalcyra) and CS.SDK_Platform_Halcyra (IsInit, IsLogin, Login(fn(code, json)), AdID,
// Country, JumpTo, OpenConsumerService, UpdatePlayerInfo). The login signature and time stamp
// stay native: the scripts never need them.
namespace pf {
class LuaState;
}

namespace hm {

class SDKLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the host makes (idempotent).
  static void Install();
};

}  // namespace hm
