#pragma once
// A Lua function held by native code. Calls are protected: a Lua error comes back in the
// LuaResult. Two handles are equal when they name the same Lua function, so a function
// converted twice still unsubscribes what it subscribed.
#include <cstdint>
#include <utility>

#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaValue.h"

namespace pf {

class LuaFunction : public LuaValue {
 public:
  LuaFunction() = default;
  // Empty when v is not a function.
  explicit LuaFunction(const LuaValue& v);

  bool valid() const { return type_ == Type::Function && ref_.valid(); }
  explicit operator bool() const { return valid(); }

  LuaResult Call(const LuaArray& args) const;
  // Arguments pushed through LuaStack<T> (see LuaStack.h).
  template <typename... Args>
  LuaResult Invoke(Args&&... args) const;

  // Stable while the function lives; equal for equal functions. 0 when empty.
  const void* Identity() const;
  bool operator==(const LuaFunction& o) const;

  // Calls the function on L's stack below nargs arguments; pops them and pushes nothing.
  static LuaResult CallOnStack(lua_State* L, int nargs);
};

}  // namespace pf
