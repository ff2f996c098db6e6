/*
 * Converts between Lua values and JSON trees by recursive walks that use the Lua stack as working
 * space. PushAt turns a tree into Lua values and ToJsonAt turns a stack slot into a tree; the
 * script functions and native entry points wrap these two. On failure both walks leave the stack
 * as they found it, so callers can report the error without cleaning up.
 */
#include "platform/lua/LuaJson.h"

#include <cmath>
#include <string>

#include <lua5.4/lua.hpp>

#include "platform/lua/LuaValue.h"

namespace pf {

namespace {

bool PushAt(lua_State* L, const nlohmann::json& j, int depth) {
  // Each open level keeps its table, and for objects a key, on the stack, so room is reserved per
  // level. The root is depth 0: 129 nested empty arrays pass and 130 fail.
  if (depth > LuaJson::kMaxDepth || !lua_checkstack(L, 4)) return false;
  switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      lua_pushnil(L);
      return true;
    case nlohmann::json::value_t::boolean:
      lua_pushboolean(L, j.get<bool>());
      return true;
    case nlohmann::json::value_t::number_integer:
      lua_pushinteger(L, j.get<int64_t>());
      return true;
    case nlohmann::json::value_t::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      // Lua integers are signed, so 9223372036854775808 and above become floats, losing low digits
      // rather than turning negative.
      if (u <= static_cast<uint64_t>(INT64_MAX))
        lua_pushinteger(L, static_cast<lua_Integer>(u));
      else
        lua_pushnumber(L, static_cast<lua_Number>(u));
      return true;
    }
    case nlohmann::json::value_t::number_float:
      lua_pushnumber(L, j.get<double>());
      return true;
    case nlohmann::json::value_t::string: {
      const auto& s = j.get_ref<const std::string&>();
      lua_pushlstring(L, s.data(), s.size());
      return true;
    }
    case nlohmann::json::value_t::binary:
      lua_pushnil(L);
      return true;
    case nlohmann::json::value_t::array: {
      lua_createtable(L, static_cast<int>(j.size()), 0);
      lua_Integer k = 1;
      for (const auto& e : j) {
        if (!PushAt(L, e, depth + 1)) {
          lua_pop(L, 1);
          return false;
        }
        // A null element leaves a hole: [1,null,3] has keys 1 and 3 only, and encoding it again
        // gives an object.
        lua_rawseti(L, -2, k++);
      }
      return true;
    }
    case nlohmann::json::value_t::object: {
      lua_createtable(L, 0, static_cast<int>(j.size()));
      for (auto it = j.begin(); it != j.end(); ++it) {
        lua_pushlstring(L, it.key().data(), it.key().size());
        if (!PushAt(L, it.value(), depth + 1)) {
          lua_pop(L, 2);
          return false;
        }
        lua_rawset(L, -3);
      }
      return true;
    }
  }
  lua_pushnil(L);
  return true;
}

// Distinct integer keys of at least 1 whose count equals their maximum must be exactly 1..n. Keys
// 1, 2, 4 give count 3 and maximum 4, so they fail. The index must be absolute, because the
// traversal key pushed here shifts relative ones.
bool IsSequence(lua_State* L, int index, size_t& n) {
  n = 0;
  size_t count = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    lua_pop(L, 1);
    if (!lua_isinteger(L, -1)) {
      // Leaving early must drop the key that the next lua_next would have consumed.
      lua_pop(L, 1);
      return false;
    }
    lua_Integer k = lua_tointeger(L, -1);
    if (k < 1) {
      lua_pop(L, 1);
      return false;
    }
    ++count;
    if (static_cast<size_t>(k) > n) n = static_cast<size_t>(k);
  }
  return count > 0 && count == n;
}

bool ToJsonAt(lua_State* L, int index, nlohmann::json& out, std::string& error, int depth) {
  index = lua_absindex(L, index);
  switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
      out = nullptr;
      return true;
    case LUA_TBOOLEAN:
      out = lua_toboolean(L, index) != 0;
      return true;
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        out = static_cast<int64_t>(lua_tointeger(L, index));
      } else {
        double d = lua_tonumber(L, index);
        if (std::isfinite(d)) out = d;
        else out = nullptr;
      }
      return true;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      out = std::string(s, n);
      return true;
    }
    case LUA_TTABLE: {
      // Every nested table costs a level, which is what ends the walk of a table containing
      // itself.
      if (depth >= LuaJson::kMaxDepth || !lua_checkstack(L, 4)) {
        error = "nested too deep";
        return false;
      }
      size_t n = 0;
      if (IsSequence(L, index, n)) {
        out = nlohmann::json::array();
        for (size_t k = 1; k <= n; ++k) {
          lua_rawgeti(L, index, static_cast<lua_Integer>(k));
          nlohmann::json e;
          bool ok = ToJsonAt(L, -1, e, error, depth + 1);
          lua_pop(L, 1);
          if (!ok) return false;
          out.push_back(std::move(e));
        }
        return true;
      }
      out = nlohmann::json::object();
      lua_pushnil(L);
      while (lua_next(L, index) != 0) {
        std::string key;
        if (lua_type(L, -2) == LUA_TSTRING) {
          size_t kn = 0;
          const char* ks = lua_tolstring(L, -2, &kn);
          key.assign(ks, kn);
        } else if (lua_type(L, -2) == LUA_TNUMBER) {
          // lua_tostring converts a number in place, and a changed key would confuse lua_next, so
          // a copy is converted.
          lua_pushvalue(L, -2);
          key = lua_tostring(L, -1);
          lua_pop(L, 1);
        } else {
          // Entries with other keys, such as booleans, are left out. Only the value is popped,
          // since lua_next continues from the key.
          lua_pop(L, 1);
          continue;
        }
        nlohmann::json e;
        bool ok = ToJsonAt(L, -1, e, error, depth + 1);
        lua_pop(L, 1);
        if (!ok) {
          lua_pop(L, 1);
          return false;
        }
        // Key 1 and key "1" share the name "1"; whichever is visited later wins.
        out[key] = std::move(e);
      }
      return true;
    }
    default:
      error = std::string("cannot encode a ") + luaL_typename(L, index);
      return false;
  }
}

int EncodeImpl(lua_State* L) {
  nlohmann::json j;
  std::string error;
  if (!ToJsonAt(L, 1, j, error, 0)) {
    lua_pushfstring(L, "rapidjson.encode: %s", error.c_str());
    return -1;
  }
  // The replace handler substitutes invalid UTF-8 in Lua strings, where the default one would make
  // dump throw.
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int Encode(lua_State* L) {
  int n = EncodeImpl(L);
  // lua_error may leave by longjmp, skipping destructors. The tree and strings live in
  // EncodeImpl's frame and are already destroyed here, while the message stays on the Lua stack.
  return n < 0 ? lua_error(L) : n;
}

int Decode(lua_State* L) {
  size_t n = 0;
  const char* s = luaL_checklstring(L, 1, &n);
  bool pushed = false;
  {
    // With exceptions off, malformed text comes back as a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(s, s + n, nullptr, false);
    if (j.is_discarded()) {
      lua_pushnil(L);
      lua_pushliteral(L, "rapidjson.decode: malformed JSON");
      return 2;
    }
    pushed = PushAt(L, j, 0);
  }
  if (!pushed) {
    lua_pushnil(L);
    lua_pushliteral(L, "rapidjson.decode: nested too deep");
    return 2;
  }
  return 1;
}

}  // namespace

int LuaJson::Open(lua_State* L) {
  const luaL_Reg fns[] = {{"encode", Encode}, {"decode", Decode}, {nullptr, nullptr}};
  luaL_newlib(L, fns);
  return 1;
}

bool LuaJson::Push(lua_State* L, const nlohmann::json& j) { return PushAt(L, j, 0); }

bool LuaJson::ToJson(lua_State* L, int index, nlohmann::json& out, std::string& error) {
  return ToJsonAt(L, index, out, error, 0);
}

bool LuaJson::ToJson(const LuaValue& value, nlohmann::json& out, std::string& error) {
  // Scalars are converted without asking for a state, so only the remaining types can fail.
  switch (value.type()) {
    case LuaValue::Type::Nil:
      out = nullptr;
      return true;
    case LuaValue::Type::Boolean:
      out = value.ToBoolean();
      return true;
    case LuaValue::Type::Integer:
      out = *value.ToInteger();
      return true;
    case LuaValue::Type::Number: {
      const double d = value.ToNumber();
      if (std::isfinite(d)) {
        out = d;
      } else {
        out = nullptr;
      }
      return true;
    }
    case LuaValue::Type::String:
      out = value.ToString();
      return true;
    default:
      break;
  }
  // Tables (and values JSON cannot hold) go through their state.
  lua_State* L = value.ref().state();
  if (L == nullptr) {
    error = "the Lua state is gone";
    return false;
  }
  // One slot for the value itself; ToJsonAt reserves more for each table it enters.
  if (!lua_checkstack(L, 1)) {
    error = "stack overflow";
    return false;
  }
  value.Push(L);
  const bool ok = ToJsonAt(L, -1, out, error, 0);
  lua_pop(L, 1);
  return ok;
}

}  // namespace pf
