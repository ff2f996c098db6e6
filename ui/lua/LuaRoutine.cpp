/*
 * Drives a Lua function or coroutine as an engine routine: Run turns the value into a thread, then
 * resumes it once per frame until it finishes or fails.
 */
#include "ui/lua/LuaRoutine.h"

#include <lua5.4/lua.hpp>

#include "platform/core/Log.h"

namespace hm {

pf::LuaValue LuaRoutine::CoroutineOf(const pf::LuaValue& value) {
  lua_State* L = value.ref().state();
  if (L == nullptr) return {};
  value.Push(L);
  if (lua_isthread(L, -1)) {
    lua_pop(L, 1);
    return value;
  }
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return {};
  }
  // The function is copied and moved onto the new thread's stack, where the first lua_resume
  // expects it.
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, -2);
  lua_xmove(L, co, 1);
  pf::LuaValue thread = pf::LuaValue::FromStack(L, -1);
  lua_pop(L, 2);
  return thread;
}

bool LuaRoutine::Resume(const pf::LuaValue& coroutine) {
  lua_State* L = coroutine.ref().state();
  if (L == nullptr) return false;
  coroutine.Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  if (co == nullptr) return false;
  const int status = lua_status(co);
  // A fresh thread has status LUA_OK with its function on the stack; a finished one has LUA_OK and
  // an empty stack, so it is not resumed.
  if (status != LUA_YIELD && (status != LUA_OK || lua_gettop(co) == 0)) return false;
  int results = 0;
  const int r = lua_resume(co, L, 0, &results);
  if (r == LUA_YIELD) {
    // Yielded values are dropped: whatever the script yields, it waits one frame.
    lua_pop(co, results);
    return true;
  }
  if (r != LUA_OK) {
    const char* msg = lua_tostring(co, -1);
    luaL_traceback(L, co, msg ? msg : "(error object is not a text)", 0);
    pf::Log::Error(pf::Cat("[LuaRoutine] ", lua_tostring(L, -1)));
    lua_pop(L, 1);
    lua_settop(co, 0);
    return false;
  }
  lua_settop(co, 0);
  return false;
}

pf::Routine LuaRoutine::Run(pf::LuaValue coroutine) {
  const pf::LuaValue co = CoroutineOf(coroutine);
  while (Resume(co)) co_await pf::NextFrame();
}

}  // namespace hm
