/*
 * Keeps Lua values in registry slots, each owned by a shared holder. The holder reaches the
 * state's core through a weak pointer, so a release after the core is gone does nothing. Slots
 * dropped on other threads queue under the mutex until DrainUnrefs.
 */
#include "platform/lua/LuaRef.h"

#include <lua5.4/lua.hpp>

#include "platform/core/MainThread.h"
#include "platform/lua/LuaState.h"

namespace pf {

namespace detail {

void LuaCore::Unref(int ref) {
  // Negative numbers, such as a holder's initial -1, name no slot to free.
  if (ref < 0) return;
  if (L && MainThread::IsMainThread()) {
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    return;
  }
  std::lock_guard lock(mutex);
  pendingUnrefs.push_back(ref);
}

void LuaCore::DrainUnrefs() {
  std::vector<int> refs;
  {
    std::lock_guard lock(mutex);
    refs.swap(pendingUnrefs);
  }
  if (!L) return;
  for (int r : refs) luaL_unref(L, LUA_REGISTRYINDEX, r);
}

}  // namespace detail

LuaRef::Holder::~Holder() {
  if (auto c = core.lock()) c->Unref(ref);
}

LuaRef LuaRef::FromStack(lua_State* L, int index) {
  LuaRef r;
  if (lua_isnoneornil(L, index)) return r;
  LuaState* s = LuaState::From(L);
  if (!s) return r;
  lua_pushvalue(L, index);
  auto h = std::make_shared<Holder>();
  h->core = s->core();
  h->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  r.h_ = std::move(h);
  return r;
}

bool LuaRef::Push(lua_State* L) const {
  if (h_) {
    if (auto c = h_->core.lock(); c && c->L) {
      // A slot number has meaning only in its own registry, so L must belong to the owning state.
      lua_rawgeti(L, LUA_REGISTRYINDEX, h_->ref);
      return true;
    }
  }
  lua_pushnil(L);
  return false;
}

bool LuaRef::valid() const {
  if (!h_) return false;
  auto c = h_->core.lock();
  return c && c->L;
}

lua_State* LuaRef::state() const {
  if (!h_) return nullptr;
  auto c = h_->core.lock();
  return c ? c->L : nullptr;
}

}  // namespace pf
