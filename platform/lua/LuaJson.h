#pragma once
// The built-in JSON module of the Lua state ("rapidjson"):
//   rapidjson.encode(value) -> text          tables with keys 1..n become arrays, other
//                                            tables objects (keys as text); an empty table
//                                            is "{}"; NaN/Inf become null
//   rapidjson.decode(text) -> value | nil, message
// Nesting deeper than kMaxDepth fails the call (cycles included).
#include <nlohmann/json.hpp>

struct lua_State;

namespace pf {

class LuaValue;

class LuaJson {
 public:
  static constexpr int kMaxDepth = 128;
  // lua_CFunction opening the module (for LuaState::AddModule).
  static int Open(lua_State* L);
  // Pushes a JSON tree as Lua values; false (and nothing pushed) when nested too deep.
  static bool Push(lua_State* L, const nlohmann::json& j);
  // The value at index as JSON; false with a message when it cannot be encoded.
  static bool ToJson(lua_State* L, int index, nlohmann::json& out, std::string& error);
  // A value held on the native side as JSON (a table through its state; nil is null); false
  // with a message when it cannot be encoded or its state is gone.
  static bool ToJson(const LuaValue& value, nlohmann::json& out, std::string& error);
};

}  // namespace pf
