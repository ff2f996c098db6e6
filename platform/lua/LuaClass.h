#pragma once
// Exports a native class to Lua under CS.<name>:
//
//   LuaClass<Node, Object>(state, "pf.Node")
//       .Method("SetActive", &Node::SetActive)            // obj:SetActive(true)
//       .Method("Find", [](Node* n, const std::string& p) { return n->Find(p); })
//       .Property("name", &Node::name, &Node::SetName)     // obj.name, obj.name = "x"
//       .Function("Create", &Node::Create);                // CS.pf.Node.Create("n")
//
// Registering a name twice adds an overload (chosen by arity, then argument types, in
// registration order). T must derive from pf::Object, or be void for a static class:
//   LuaClass<void>(state, "UIHelper").Function(...).StaticProperty(...)
// Instances are userdata holding a Ref; a destroyed object reads as null in native
// arguments and its members fail with a Lua error. Any other class is a shared-value class:
// its instances reach Lua as std::shared_ptr<T> (a userdata holding the pointer), and a Base
// given for it must be an exported shared-value class too.
#include <string>
#include <string_view>
#include <type_traits>

#include <lua5.4/lua.hpp>

#include "platform/core/Log.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaState.h"

namespace pf {

template <typename T, typename Base = void>
class LuaClass {
 public:
  LuaClass(LuaState& state, std::string_view name) : state_(state) {
    const LuaClassInfo* base = nullptr;
    constexpr bool kShared = !std::is_void_v<T> && !std::is_base_of_v<Object, T>;
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      base = state.FindClass(typeid(Base));
      if (!base) Log::Error(Cat("[LuaClass] Base of ", name, " is not exported"));
    } else if constexpr (!std::is_void_v<T> && !kShared) {
      if (!std::is_same_v<T, Object>) base = state.FindClass(typeid(Object));
    }
    std::function<bool(const Object*)> isInstance;
    if constexpr (!std::is_void_v<T> && !kShared) {
      isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    }
    info_ = state.AddClass(name, typeid(T), base, std::move(isInstance), kShared);
    if constexpr (kShared && !std::is_void_v<Base>) {
      info_->upcast = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
  }

  const LuaClassInfo* info() const { return info_; }

  // Instance method: called with the object first (colon syntax).
  template <typename F>
  LuaClass& Method(std::string_view name, F f) {
    static_assert(!std::is_void_v<T>, "static classes have functions only");
    AddTo(info_->methods, info_->methodSets, name, detail::Overload(detail::AdaptMember<T>(f), true));
    return *this;
  }

  // Function of the class table (dot syntax).
  template <typename F>
  LuaClass& Function(std::string_view name, F f) {
    AddTo(info_->classTable, info_->functionSets, name, detail::Overload(f, false));
    return *this;
  }

  template <typename G>
  LuaClass& Property(std::string_view name, G getter) {
    static_assert(!std::is_void_v<T>);
    AddProperty(info_->getters, name, detail::Overload(detail::AdaptMember<T>(getter), true));
    return *this;
  }
  template <typename G, typename S>
  LuaClass& Property(std::string_view name, G getter, S setter) {
    Property(name, getter);
    AddProperty(info_->setters, name, detail::Overload(detail::AdaptMember<T>(setter), true));
    return *this;
  }

  // A property read and written by code working on the Lua stack: get(L) finds the object at 1
  // and pushes one value; set(L) finds the object at 1 and the value at 2 (no set: read-only).
  LuaClass& RawProperty(std::string_view name, std::function<int(lua_State*)> get,
                        std::function<int(lua_State*)> set = {}) {
    static_assert(!std::is_void_v<T>);
    AddProperty(info_->getters, name, RawOverload(std::move(get)));
    if (set) AddProperty(info_->setters, name, RawOverload(std::move(set)));
    return *this;
  }

  // Members looked up at run time, after the class's own getters, setters and methods (and
  // before its base's): get(L) has the object at 1 and the key at 2 and returns how many values
  // it pushed, 0 when the key is not a member; set(L) has the object, key and value and
  // returns 1 when it stored the value, 0 when the key is not a member.
  LuaClass& Fallback(std::function<int(lua_State*)> get, std::function<int(lua_State*)> set = {}) {
    static_assert(!std::is_void_v<T>);
    info_->fallbackGetter = state_.NewOverloadSet(Qualified("[member]"));
    info_->fallbackGetter->overloads.push_back(RawOverload(std::move(get)));
    if (set) {
      info_->fallbackSetter = state_.NewOverloadSet(Qualified("[member]"));
      info_->fallbackSetter->overloads.push_back(RawOverload(std::move(set)));
    }
    return *this;
  }

  template <typename G>
  LuaClass& StaticProperty(std::string_view name, G getter) {
    AddProperty(info_->staticGetters, name, detail::Overload(getter, false));
    return *this;
  }
  template <typename G, typename S>
  LuaClass& StaticProperty(std::string_view name, G getter, S setter) {
    StaticProperty(name, getter);
    AddProperty(info_->staticSetters, name, detail::Overload(setter, false));
    return *this;
  }

  // A constant field of the class table.
  LuaClass& Constant(std::string_view name, const LuaValue& value) {
    lua_State* L = state_.L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, info_->classTable);
    lua_pushlstring(L, name.data(), name.size());
    value.Push(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return *this;
  }

 private:
  std::string Qualified(std::string_view name) const { return info_->name + "." + std::string(name); }

  static detail::LuaOverload RawOverload(std::function<int(lua_State*)> fn) {
    detail::LuaOverload o;
    o.minArgs = 1;
    o.maxArgs = -1;
    o.matches = [](lua_State*) { return true; };
    o.invoke = std::move(fn);
    return o;
  }

  // Adds an overload to the set stored under name in the table with registry ref tableRef.
  void AddTo(int tableRef, std::map<std::string, detail::OverloadSet*, std::less<>>& sets, std::string_view name,
             detail::LuaOverload o) {
    lua_State* L = state_.L();
    std::string key(name);
    detail::OverloadSet*& set = sets[key];
    if (!set) {
      set = state_.NewOverloadSet(Qualified(name));
      lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
      lua_pushlstring(L, key.data(), key.size());
      lua_pushlightuserdata(L, set);
      lua_pushcclosure(L, detail::DispatchOverloads, 1);
      lua_rawset(L, -3);
      lua_pop(L, 1);
    }
    set->overloads.push_back(std::move(o));
  }

  void AddProperty(std::map<std::string, detail::OverloadSet*, std::less<>>& map, std::string_view name,
                   detail::LuaOverload o) {
    auto it = map.find(name);
    detail::OverloadSet* set = it != map.end() ? it->second : nullptr;
    if (!set) {
      set = state_.NewOverloadSet(Qualified(name));
      map.emplace(std::string(name), set);
    }
    set->overloads.push_back(std::move(o));
  }

  LuaState& state_;
  LuaClassInfo* info_ = nullptr;
};

// Exports an enumeration as a table of integers under CS.<name>.
class LuaEnum {
 public:
  LuaEnum(LuaState& state, std::string_view name) : table_(state.Namespace(name)) {}
  template <typename E>
  LuaEnum& Value(std::string_view name, E value) {
    if constexpr (std::is_enum_v<E>)
      table_.Set(name, LuaValue(static_cast<int64_t>(value)));
    else
      table_.Set(name, LuaValue(value));
    return *this;
  }

 private:
  LuaTable table_;
};

// typeof(CS.X) as a native argument.
template <>
struct LuaStack<const LuaClassInfo*> {
  static bool Is(lua_State* L, int i) {
    LuaState* s = LuaState::From(L);
    return lua_islightuserdata(L, i) && s && s->IsClass(lua_touserdata(L, i));
  }
  static const LuaClassInfo* Get(lua_State* L, int i) {
    return Is(L, i) ? static_cast<const LuaClassInfo*>(lua_touserdata(L, i)) : nullptr;
  }
  static void Push(lua_State* L, const LuaClassInfo* info) {
    if (info) lua_pushlightuserdata(L, const_cast<LuaClassInfo*>(info));
    else lua_pushnil(L);
  }
};

}  // namespace pf
