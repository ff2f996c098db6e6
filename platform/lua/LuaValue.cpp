/*
 * Moves values between the Lua stack and native LuaValue objects, and builds the table and
 * function handles on top of that. Numbers, booleans and strings are copied out; the remaining
 * non-nil types keep a LuaRef. Handle operations first ask that reference for its lua_State and
 * return an empty result when there is none, then push the referenced value, work on it and
 * restore the stack height. Calls go through CallOnStack, which turns returned values or a raised
 * error into a LuaResult.
 */
#include "platform/lua/LuaValue.h"

#include <cmath>

#include <lua5.4/lua.hpp>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaTable.h"

namespace pf {

LuaValue LuaValue::FromStack(lua_State* L, int index) {
  LuaValue v;
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      break;
    case LUA_TBOOLEAN:
      v.type_ = Type::Boolean;
      v.b_ = lua_toboolean(L, index) != 0;
      break;
    case LUA_TNUMBER:
      // Lua 5.4 keeps integers and floats apart. Reading 9007199254740993 as a double would round
      // it to 9007199254740992, so the integer subtype is tested first.
      if (lua_isinteger(L, index)) {
        v.type_ = Type::Integer;
        v.i_ = lua_tointeger(L, index);
      } else {
        v.type_ = Type::Number;
        v.n_ = lua_tonumber(L, index);
      }
      break;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      v.type_ = Type::String;
      // The explicit length keeps embedded NUL bytes, which a plain C string copy would cut off.
      v.s_.assign(s, n);
      break;
    }
    case LUA_TTABLE:
      v.type_ = Type::Table;
      v.ref_ = LuaRef::FromStack(L, index);
      break;
    case LUA_TFUNCTION:
      v.type_ = Type::Function;
      v.ref_ = LuaRef::FromStack(L, index);
      break;
    case LUA_TUSERDATA:
      v.type_ = Type::Userdata;
      v.ref_ = LuaRef::FromStack(L, index);
      break;
    // Threads and light userdata end up here and are held by reference too.
    default:
      v.type_ = Type::Other;
      v.ref_ = LuaRef::FromStack(L, index);
      break;
  }
  return v;
}

void LuaValue::Push(lua_State* L) const {
  switch (type_) {
    case Type::Nil:
      lua_pushnil(L);
      break;
    case Type::Boolean:
      lua_pushboolean(L, b_);
      break;
    case Type::Integer:
      lua_pushinteger(L, i_);
      break;
    case Type::Number:
      lua_pushnumber(L, n_);
      break;
    case Type::String:
      lua_pushlstring(L, s_.data(), s_.size());
      break;
    default:
      ref_.Push(L);
      break;
  }
}

std::optional<int64_t> LuaValue::ToInteger() const {
  if (type_ == Type::Integer) return i_;
  // The cast is undefined outside the int64_t range. The lower bound, -2^63, is representable and
  // therefore included; 2^63 is not, hence the strict upper comparison. So 2.0 gives 2, while 2.5,
  // NaN and infinities give nothing.
  if (type_ == Type::Number && std::isfinite(n_) && std::floor(n_) == n_ && n_ >= -9.2233720368547758e18 &&
      n_ < 9.2233720368547758e18)
    return static_cast<int64_t>(n_);
  return std::nullopt;
}

double LuaValue::ToNumber() const {
  if (type_ == Type::Integer) return static_cast<double>(i_);
  if (type_ == Type::Number) return n_;
  // Strings are not parsed: "5" reads as 0 here, unlike Lua's own coercion.
  return 0;
}

std::string LuaValue::ToString() const {
  switch (type_) {
    case Type::String:
      return s_;
    case Type::Integer:
      return std::to_string(i_);
    case Type::Number: {
      char buf[64];
      snprintf(buf, sizeof buf, "%.14g", n_);
      return buf;
    }
    default:
      return {};
  }
}

LuaTable LuaValue::AsTable() const { return LuaTable(*this); }
LuaFunction LuaValue::AsFunction() const { return LuaFunction(*this); }

Object* LuaValue::AsObject() const {
  if (type_ != Type::Userdata) return nullptr;
  lua_State* L = ref_.state();
  if (!L) return nullptr;
  ref_.Push(L);
  Object* o = detail::ToObject(L, -1);
  lua_pop(L, 1);
  return o;
}

LuaTable::LuaTable(const LuaValue& v) {
  if (v.IsTable()) LuaValue::operator=(v);
}

LuaValue LuaTable::Get(std::string_view key) const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return {};
  ref_.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  LuaValue v = FromStack(L, -1);
  // lua_rawget replaced the key with the value, so two slots remain: the table and the value.
  lua_pop(L, 2);
  return v;
}

namespace {
// Runs inside lua_pcall with the table at index 1 and the key at 2, because an __index metamethod
// may raise an error, which must not escape into unprotected native code.
int GetFieldProtected(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}
}  // namespace

LuaValue LuaTable::Field(std::string_view key) const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return {};
  lua_pushcfunction(L, GetFieldProtected);
  ref_.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  LuaValue v;
  if (lua_pcall(L, 2, 1, 0) == LUA_OK) v = FromStack(L, -1);
  // A failed lua_pcall leaves one error object where the result would be, so one pop fits both
  // outcomes.
  lua_pop(L, 1);
  return v;
}

LuaValue LuaTable::Get(int64_t key) const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return {};
  ref_.Push(L);
  lua_rawgeti(L, -1, key);
  LuaValue v = FromStack(L, -1);
  lua_pop(L, 2);
  return v;
}

void LuaTable::Set(std::string_view key, const LuaValue& value) const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return;
  ref_.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  value.Push(L);
  // Consumes key and value, leaving only the table to pop. A nil value removes the key.
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void LuaTable::Set(int64_t key, const LuaValue& value) const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return;
  ref_.Push(L);
  value.Push(L);
  lua_rawseti(L, -2, key);
  lua_pop(L, 1);
}

int64_t LuaTable::Length() const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return 0;
  ref_.Push(L);
  auto n = static_cast<int64_t>(lua_rawlen(L, -1));
  lua_pop(L, 1);
  return n;
}

void LuaTable::ForEach(const std::function<void(const LuaValue&, const LuaValue&)>& fn) const {
  lua_State* L = ref_.state();
  if (!L || !IsTable()) return;
  ref_.Push(L);
  int t = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, t) != 0) {
    LuaValue k = FromStack(L, -2);
    LuaValue v = FromStack(L, -1);
    // Drops the value but leaves the key, which lua_next needs to find the following pair. For the
    // same reason fn must leave the stack balanced, and it must not add new keys to the table.
    lua_pop(L, 1);
    fn(k, v);
  }
  lua_pop(L, 1);
}

LuaFunction::LuaFunction(const LuaValue& v) {
  if (v.IsFunction()) LuaValue::operator=(v);
}

LuaResult LuaFunction::Call(const LuaArray& args) const {
  lua_State* L = ref_.state();
  if (!L || type_ != Type::Function) return {};
  if (!lua_checkstack(L, static_cast<int>(args.size()) + 4)) return LuaResult::Failure("stack overflow");
  ref_.Push(L);
  for (const auto& a : args) a.Push(L);
  return CallOnStack(L, static_cast<int>(args.size()));
}

// Two handles to the same function yield the same pointer, even through different references.
// Empty handles yield null and so compare equal to each other.
const void* LuaFunction::Identity() const {
  lua_State* L = ref_.state();
  if (!L || type_ != Type::Function) return nullptr;
  ref_.Push(L);
  const void* p = lua_topointer(L, -1);
  lua_pop(L, 1);
  return p;
}

bool LuaFunction::operator==(const LuaFunction& o) const { return Identity() == o.Identity(); }

// Expects the function followed by nargs arguments on top of the stack and removes them all,
// whatever the outcome.
LuaResult LuaFunction::CallOnStack(lua_State* L, int nargs) {
  int base = lua_gettop(L) - nargs;  // the function
  lua_getfield(L, LUA_REGISTRYINDEX, "pf.msgh");
  // The handler goes below the function. With f, a, b in slots 1 to 3, base is 1; afterwards the
  // handler is in slot 1, f in slot 2, and results start at slot 2, which is base + 1.
  lua_insert(L, base);
  LuaResult r;
  int status = lua_pcall(L, nargs, LUA_MULTRET, base);
  if (status == LUA_OK) {
    r.status = LuaResult::Status::Ok;
    int top = lua_gettop(L);
    r.values.reserve(static_cast<size_t>(top - base));
    for (int i = base + 1; i <= top; ++i) r.values.push_back(FromStack(L, i));
  } else {
    r.status = LuaResult::Status::Error;
    const char* msg = lua_tostring(L, -1);
    r.error = msg ? msg : "(error object is not a string)";
    lua_getfield(L, LUA_REGISTRYINDEX, "pf.lasttrace");
    if (const char* t = lua_tostring(L, -1)) r.stackTrace = t;
    lua_pop(L, 1);
    // Clears the stored trace so that a later error cannot report this one.
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "pf.lasttrace");
  }
  lua_settop(L, base - 1);
  return r;
}

}  // namespace pf
