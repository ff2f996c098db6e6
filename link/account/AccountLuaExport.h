#pragma once
// The account service for Lua, as a static class over the one AccountManager: the last
// account name and server, the selected server and role, the server list queries (servers
// and roles as handles to copies of their records), the server and notice addresses. The
// saved password and the authentication reply (tokens, signatures) stay native.
namespace pf {
class LuaState;
}

namespace hm {

class AccountLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the host makes (idempotent).
  static void Install();
};

}  // namespace hm
