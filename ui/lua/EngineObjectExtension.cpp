/*
 * Decides whether a Lua value is null; a userdata is pushed onto its own state's stack, checked as
 * record handle or engine object, and popped.
 */
#include "ui/lua/EngineObjectExtension.h"

#include "platform/lua/LuaStack.h"
#include "ui/lua/LuaRecord.h"

namespace hm {

bool EngineObjectExtension::IsNull(const pf::LuaValue& value) {
  if (value.IsNil()) return true;
  lua_State* L = value.IsUserdata() ? value.ref().state() : nullptr;
  if (L == nullptr) return false;
  value.Push(L);
  const bool null = LuaRecord::IsHandle(L, -1) ? !LuaRecord::IsAlive(L, -1) : pf::detail::IsNullObject(L, -1);
  lua_pop(L, 1);
  return null;
}

}  // namespace hm
