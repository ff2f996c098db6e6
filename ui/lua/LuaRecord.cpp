/*
 * Implements the userdata behind record handles and converts Lua values to C++ ones. A handle is a
 * Box holding a path and a kind; each metamethod finds the Box, resolves the path afresh and hands
 * the resulting address to the kind's functions, so no address is kept between calls. The kind
 * functions read the key at stack index 2 and the new value at 3, which is why callers trim or
 * rebuild the stack first. The readers at the end accept only matching Lua types and report a
 * mismatch through err or a false result.
 */
#include "ui/lua/LuaRecord.h"

#include <cmath>
#include <limits>
#include <new>

#include "platform/lua/LuaJson.h"

namespace hm::luarecord {

namespace {

// Only the address matters: it is a registry key that cannot collide with a string or integer key.
const char kMetatableKey = 0;

struct Box {
  LuaRecordPathPtr path;
  const LuaRecordKind* kind = nullptr;
};

// Tells our userdata from foreign ones by comparing metatables. Both tables are popped before
// lua_touserdata, so a negative index names the same slot again.
Box* ToBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kMetatableKey);
  bool ours = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return ours ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

// The metamethods below keep C++ objects with destructors out of the frames that raise Lua
// errors: each *Impl returns -1 with the message pushed and its caller raises.

int Index(lua_State* L) {
  Box* box = ToBox(L, 1);
  void* value = box ? box->path->Resolve() : nullptr;
  if (value == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  // Drops extra arguments so that whatever the kind pushes ends up on top as the single result.
  lua_settop(L, 2);
  box->kind->index(L, box->path, value);
  return 1;
}


int NewIndexImpl(lua_State* L) {
  Box* box = ToBox(L, 1);
  void* value = box ? box->path->Resolve() : nullptr;
  if (value == nullptr) {
    lua_pushliteral(L, "the record is gone");
    return -1;
  }
  lua_settop(L, 3);
  return box->kind->newindex(L, box->path, value) ? 0 : -1;
}

// lua_error does not return, and may leave by longjmp, which would skip destructors; this frame
// therefore holds no C++ objects.
int NewIndex(lua_State* L) {
  if (NewIndexImpl(L) < 0) return lua_error(L);
  return 0;
}

int Length(lua_State* L) {
  Box* box = ToBox(L, 1);
  void* value = box ? box->path->Resolve() : nullptr;
  lua_pushinteger(L, value ? box->kind->length(value) : 0);
  return 1;
}

// Iterator of pairs(): upvalues (keys, position); called with (handle, previous key).
int Next(lua_State* L) {
  Box* box = ToBox(L, 1);
  lua_settop(L, 1);
  for (;;) {
    // The position lives in an upvalue, so the previous key passed by Lua is ignored. For keys
    // {"a", "b"} it goes from 0 to 1 and 2, and at 3 the nil key ends the loop.
    lua_Integer pos = lua_tointeger(L, lua_upvalueindex(2)) + 1;
    lua_pushinteger(L, pos);
    lua_replace(L, lua_upvalueindex(2));
    if (lua_rawgeti(L, lua_upvalueindex(1), pos) == LUA_TNIL) return 1;  // the end: nil
    // Resolved again at each step because the loop body may have removed the value; a gone value
    // ends the loop.
    void* value = box ? box->path->Resolve() : nullptr;
    if (value == nullptr) {
      lua_pushnil(L);
      return 1;
    }
    box->kind->index(L, box->path, value);  // the key at 2, its value pushed at 3
    if (!lua_isnil(L, -1)) return 2;
    lua_settop(L, 1);  // an entry removed meanwhile: skip it
  }
}

// Takes a snapshot of the keys, so entries added during the loop are not visited. A gone handle
// gets an empty table and the loop runs zero times.
int Pairs(lua_State* L) {
  Box* box = ToBox(L, 1);
  void* value = box ? box->path->Resolve() : nullptr;
  if (value)
    box->kind->keys(L, value);
  else
    lua_newtable(L);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &Next, 2);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

int Eq(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  void* va = a ? a->path->Resolve() : nullptr;
  void* vb = b ? b->path->Resolve() : nullptr;
  // Two gone handles are unequal, even if they share a path. The kind is compared too, since a
  // record and its first field can have the same address.
  lua_pushboolean(L, va != nullptr && va == vb && a->kind == b->kind);
  return 1;
}

int ToString(lua_State* L) {
  Box* box = ToBox(L, 1);
  void* value = box ? box->path->Resolve() : nullptr;
  lua_pushfstring(L, "%s (%s)", box ? box->kind->name : "?", value ? "live" : "gone");
  return 1;
}

int Gc(lua_State* L) {
  // The memory belongs to Lua; only the destructor runs here, releasing the Box's share of the
  // path.
  if (Box* box = ToBox(L, 1)) box->~Box();
  return 0;
}

void PushMetatable(lua_State* L) {
  // Built on first use and then taken from the registry, so all handles of a Lua state share one
  // table, which ToBox relies on.
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kMetatableKey) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_createtable(L, 0, 8);
  const luaL_Reg fns[] = {{"__index", &Index}, {"__newindex", &NewIndex}, {"__len", &Length},
                          {"__pairs", &Pairs}, {"__eq", &Eq},             {"__tostring", &ToString},
                          {"__gc", &Gc},       {nullptr, nullptr}};
  luaL_setfuncs(L, fns, 0);
  lua_pushliteral(L, "hm.record");
  lua_setfield(L, -2, "__name");
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kMetatableKey);
}

}  // namespace

void PushHandle(lua_State* L, LuaRecordPathPtr path, const LuaRecordKind* kind) {
  void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
  // The Box is constructed before the metatable is set, so __gc can never run on raw memory.
  new (mem) Box{std::move(path), kind};
  PushMetatable(L);
  lua_setmetatable(L, -2);
}

void* HandleValue(lua_State* L, int index, const LuaRecordKind** kind) {
  Box* box = ToBox(L, index);
  if (box == nullptr) return nullptr;
  // Set for a gone handle too, so a filled kind does not mean that the value is live.
  if (kind) *kind = box->kind;
  return box->path->Resolve();
}

bool IsHandle(lua_State* L, int index) { return ToBox(L, index) != nullptr; }

int MapContainsKey(lua_State* L) {
  Box* box = ToBox(L, 1);
  void* value = box ? box->path->Resolve() : nullptr;
  std::string key;
  if (value == nullptr || !ReadKey(L, 2, key)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_settop(L, 1);
  // Puts the key back as text at index 2, where index expects it: the number 7 is looked up as
  // "7".
  lua_pushlstring(L, key.data(), key.size());
  box->kind->index(L, box->path, value);
  lua_pushboolean(L, !lua_isnil(L, -1));
  return 1;
}

void PushJson(lua_State* L, const Json& j) {
  if (!pf::LuaJson::Push(L, nlohmann::json(j))) lua_pushnil(L);
}

bool ToJson(lua_State* L, int index, Json& out, std::string& err) {
  if (IsHandle(L, index)) {
    err = "a record handle cannot be stored; give a table";
    return false;
  }
  nlohmann::json j;
  if (!pf::LuaJson::ToJson(L, index, j, err)) return false;
  out = Json(j);
  return true;
}

namespace {

bool Integer(lua_State* L, int index, int64_t& out) {
  if (lua_isinteger(L, index)) {
    out = lua_tointeger(L, index);
    return true;
  }
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  lua_Number n = lua_tonumber(L, index);
  // Whole floats pass, so 3.0 gives 3 while 3.5 fails. The upper bound is 2^63, itself excluded
  // because int64_t ends one below it; casting a larger value would be undefined.
  if (!std::isfinite(n) || std::floor(n) != n || n < -9.2233720368547758e18 || n >= 9.2233720368547758e18)
    return false;
  out = static_cast<int64_t>(n);
  return true;
}

std::string Expected(lua_State* L, int index, const char* what) {
  return std::string("expected ") + what + ", got " + luaL_typename(L, index);
}

}  // namespace

bool ReadScalar(lua_State* L, int index, bool& out, std::string& err) {
  if (lua_type(L, index) != LUA_TBOOLEAN) {
    err = Expected(L, index, "a boolean");
    return false;
  }
  out = lua_toboolean(L, index) != 0;
  return true;
}

bool ReadScalar(lua_State* L, int index, int64_t& out, std::string& err) {
  if (!Integer(L, index, out)) {
    err = Expected(L, index, "an integer");
    return false;
  }
  return true;
}

bool ReadScalar(lua_State* L, int index, int32_t& out, std::string& err) {
  int64_t v = 0;
  if (!ReadScalar(L, index, v, err)) return false;
  // Checked in 64 bits before narrowing: 2147483648 is refused instead of wrapping to a negative
  // number.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    err = "the integer does not fit 32 bits";
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

bool ReadScalar(lua_State* L, int index, double& out, std::string& err) {
  if (lua_type(L, index) != LUA_TNUMBER) {
    err = Expected(L, index, "a number");
    return false;
  }
  out = lua_tonumber(L, index);
  return true;
}

bool ReadScalar(lua_State* L, int index, float& out, std::string& err) {
  double v = 0;
  if (!ReadScalar(L, index, v, err)) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadScalar(lua_State* L, int index, std::string& out, std::string& err) {
  // Numbers are refused, not converted; lua_tolstring would otherwise turn the number into a
  // string in its stack slot.
  if (lua_type(L, index) != LUA_TSTRING) {
    err = Expected(L, index, "a text");
    return false;
  }
  size_t n = 0;
  const char* s = lua_tolstring(L, index, &n);
  out.assign(s, n);
  return true;
}

// Gives one spelling per key: 2, 2.0 and "2" all become "2", while 2.5 and other types fail.
bool ReadKey(lua_State* L, int index, std::string& out) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    out.assign(s, n);
    return true;
  }
  int64_t v = 0;
  if (!Integer(L, index, v)) return false;
  out = std::to_string(v);
  return true;
}

}  // namespace hm::luarecord
