#pragma once
// Run-time description of a native class exported to Lua: its name under CS, base class,
// instance test, metatable, method table and properties. Owned by its LuaState.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

struct lua_State;

namespace pf {

class Object;

namespace detail {

// Thrown by bound functions to fail the Lua call with a message (caught by the dispatcher).
struct LuaBindError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LuaOverload {
  int minArgs = 0;
  int maxArgs = 0;  // -1: any number (trailing argument array)
  std::function<bool(lua_State*)> matches;
  // Pushes the results and returns their count.
  std::function<int(lua_State*)> invoke;
};

// The overloads of one name, tried in registration order: the first whose arity and
// argument types match is called.
struct OverloadSet {
  std::string name;
  std::vector<LuaOverload> overloads;
};

// lua_CFunction over an OverloadSet* in upvalue 1.
int DispatchOverloads(lua_State* L);
// Runs the set on the current stack; on failure leaves the message on top and returns -1.
int RunOverloads(lua_State* L, const OverloadSet& set);

}  // namespace detail

struct LuaClassInfo {
  std::string name;  // "pf.Node": the path below CS
  std::type_index type{typeid(void)};
  const LuaClassInfo* base = nullptr;
  int depth = 0;
  // Null for static classes, which have no instances, and for shared-value classes.
  std::function<bool(const Object*)> isInstance;
  // Instances are held by std::shared_ptr (types that are not pf::Object): the userdata keeps
  // the value alive. upcast turns a pointer to this class into one to its base class.
  bool shared = false;
  void* (*upcast)(void*) = nullptr;
  int metatable = -2;   // registry refs (LUA_NOREF until made)
  int methods = -2;
  int classTable = -2;
  std::map<std::string, detail::OverloadSet*, std::less<>> methodSets, functionSets;
  std::map<std::string, detail::OverloadSet*, std::less<>> getters, setters, staticGetters, staticSetters;
  // Members found at run time (see LuaClass::Fallback), after this class's getters, setters
  // and methods and before its base's. Null: none.
  detail::OverloadSet* fallbackGetter = nullptr;
  detail::OverloadSet* fallbackSetter = nullptr;

  bool hasInstances() const { return isInstance != nullptr || shared; }
  bool IsA(const LuaClassInfo* other) const {
    for (const LuaClassInfo* c = this; c; c = c->base)
      if (c == other) return true;
    return false;
  }
};

}  // namespace pf
