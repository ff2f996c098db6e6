/*
 * Binds the account manager's queries and selection setters into Lua as one static class. Each
 * bound function looks up the manager when it is called, not when it is registered. Plain values
 * are returned directly, while server and role records pass through CopyOf.
 */
#include "link/account/AccountLuaExport.h"

#include <optional>
#include <string>

#include "link/account/AccountManager.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaRecord.h"

namespace hm {

namespace {

AccountManager& Account() { return *AccountManager::Instance(); }

// Turns an optional record into a Lua value: an empty optional gives a default LuaValue, otherwise
// the script receives a copy, so its edits do not reach the manager's state.
template <class T>
pf::LuaValue CopyOf(lua_State* L, const std::optional<T>& value) {
  if (!value) return {};
  LuaRecord::PushCopy(L, *value);
  // FromStack must read the pushed copy while it is still on top; the pop that follows leaves the
  // stack at the height it had on entry.
  pf::LuaValue v = pf::LuaValue::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

}  // namespace

void AccountLuaExport::Register(pf::LuaState& state) {
  pf::LuaClass<void>(state, "AccountManager")
      .Function("LastAccountName", [] { return Account().LastAccountName(); })
      .Function("LastServerID", [] { return Account().LastServerID(); })
      .Function("SaveServerID", [](int id) { Account().SaveServerID(id); })
      .Function("AccountName", [] { return Account().AccountName(); })
      .Function("ServerCount", [] { return Account().ServerCount(); })
      .Function("GetServerData", [](lua_State* L, int id) { return CopyOf(L, Account().GetServerData(id)); })
      .Function("GetLastServerData", [](lua_State* L) { return CopyOf(L, Account().GetLastServerData()); })
      .Function("GetRecommendServer", [](lua_State* L) { return CopyOf(L, Account().GetRecommendServer()); })
      .Function("GetServerURec", [](lua_State* L) { return CopyOf(L, Account().GetServerURec()); })
      .Function("GetServerRole", [](lua_State* L) { return CopyOf(L, Account().GetServerRole()); })
      .Function("GetSelectServerinfo", [](lua_State* L) { return CopyOf(L, Account().GetSelectServerinfo()); })
      .Function("GetServerUrl", [] { return Account().GetServerUrl(); })
      .Function("GetNotifyUrl", [] { return Account().GetNotifyUrl(); })
      .Function("SetSelectServer", [](int id) { Account().SetSelectServer(id); })
      .Function("SetSelectRoleID", [](int id) { Account().SetSelectRoleID(id); })
      .Function("GetSelectRoleID", [] { return Account().GetSelectRoleID(); });
}

void AccountLuaExport::Install() { LuaHost::AddExporter(&AccountLuaExport::Register); }

}  // namespace hm
