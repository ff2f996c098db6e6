#pragma once
// Push/read traits between native values and the Lua stack:
//   LuaStack<T>::Push(L, v)  pushes v
//   LuaStack<T>::Is(L, i)    whether the value at i can be read as T (used to pick overloads)
//   LuaStack<T>::Get(L, i)   reads it (a value of another type reads as T{})
// Covered: bool, integers (64-bit exact), floats, strings, enums, Vec2/3/4 (tables with
// x, y, z, w), Color (r, g, b, a), Rect (x, y, width, height), LuaValue/LuaTable/LuaFunction, std::optional, std::vector (sequences),
// std::function (a Lua function becomes a native callback), and pointers and Refs to
// pf::Object types (userdata; a destroyed object reads as null).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <typeindex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua5.4/lua.hpp>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"

namespace pf {

// Last parameter of a bound function: receives every remaining argument.
struct LuaVarArgs {
  std::vector<LuaValue> values;
};

// Result of a bound function that returns several values to Lua (out parameters).
struct LuaReturns {
  std::vector<LuaValue> values;
};

namespace detail {
// Pushes obj as its userdata (the same userdata while it lives), nil for null.
void PushObject(lua_State* L, Object* obj);
// The object of the userdata at index: null for nil, destroyed objects and non-objects.
// isObject tells whether the value is nil or an object userdata at all.
Object* ToObject(lua_State* L, int index, bool* isObject = nullptr);
// Shared values (exported classes that are not pf::Object, held by std::shared_ptr).
// mostDerived is the value as its dynamic type (dynamicType), when that is exported; else the
// value as staticType. Pushes nil for null and for types that are not exported.
void PushShared(lua_State* L, std::shared_ptr<void> value, std::type_index staticType,
                std::shared_ptr<void> mostDerived, std::type_index dynamicType);
// The value at index as a pointer to `type` (an exported shared class or one of its bases);
// null for nil and for other values. isShared tells whether the value is nil or such a value.
std::shared_ptr<void> ToShared(lua_State* L, int index, std::type_index type, bool* isShared = nullptr);
// Lua's view of a null engine object: nil, or an object userdata whose object is destroyed.
bool IsNullObject(lua_State* L, int index);
// Pushes an object that shared pointers own; its userdata keeps `owner` while Lua holds it.
void PushOwnedObject(lua_State* L, Object* obj, std::shared_ptr<void> owner);
// The owner kept by the object userdata at index; null when it has none.
std::shared_ptr<void> OwnerOf(lua_State* L, int index);
}  // namespace detail

template <typename T, typename Enable = void>
struct LuaStack;

template <>
struct LuaStack<bool> {
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
  static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <typename T>
struct LuaStack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static bool Is(lua_State* L, int i) {
    if (lua_isinteger(L, i)) return true;
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    lua_Number n = lua_tonumber(L, i);
    return std::isfinite(n) && std::floor(n) == n;
  }
  static T Get(lua_State* L, int i) {
    int isnum = 0;
    lua_Integer v = lua_tointegerx(L, i, &isnum);
    if (isnum) return static_cast<T>(v);
    if (lua_type(L, i) == LUA_TNUMBER) {
      lua_Number n = lua_tonumber(L, i);
      if (std::isfinite(n) && n >= -9.2233720368547758e18 && n < 9.2233720368547758e18)
        return static_cast<T>(static_cast<int64_t>(n));
    }
    return T{};
  }
};

template <typename T>
struct LuaStack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Get(lua_State* L, int i) { return static_cast<T>(lua_tonumber(L, i)); }
};

template <typename T>
struct LuaStack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(static_cast<U>(v))); }
  static bool Is(lua_State* L, int i) { return LuaStack<int64_t>::Is(L, i); }
  static T Get(lua_State* L, int i) { return static_cast<T>(LuaStack<int64_t>::Get(L, i)); }
};

template <>
struct LuaStack<std::string> {
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING && lua_type(L, i) != LUA_TNUMBER) return {};
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return s ? std::string(s, n) : std::string();
  }
};

template <>
struct LuaStack<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

template <>
struct LuaStack<std::string_view> {
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct LuaStack<const char*> {
  static void Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
  }
};

template <size_t N>
struct LuaStack<char[N]> {
  static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

namespace detail {
inline float VecField(lua_State* L, int i, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, i);
  float v = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return v;
}
inline void SetVecField(lua_State* L, const char* name, float v) {
  lua_pushnumber(L, v);
  lua_setfield(L, -2, name);
}
}  // namespace detail

template <>
struct LuaStack<Vec2> {
  static void Push(lua_State* L, Vec2 v) {
    lua_createtable(L, 0, 2);
    detail::SetVecField(L, "x", v.x);
    detail::SetVecField(L, "y", v.y);
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static Vec2 Get(lua_State* L, int i) {
    if (!Is(L, i)) return {};
    i = lua_absindex(L, i);
    return {detail::VecField(L, i, "x"), detail::VecField(L, i, "y")};
  }
};

template <>
struct LuaStack<Vec3> {
  static void Push(lua_State* L, Vec3 v) {
    lua_createtable(L, 0, 3);
    detail::SetVecField(L, "x", v.x);
    detail::SetVecField(L, "y", v.y);
    detail::SetVecField(L, "z", v.z);
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static Vec3 Get(lua_State* L, int i) {
    if (!Is(L, i)) return {};
    i = lua_absindex(L, i);
    return {detail::VecField(L, i, "x"), detail::VecField(L, i, "y"), detail::VecField(L, i, "z")};
  }
};

template <>
struct LuaStack<Vec4> {
  static void Push(lua_State* L, Vec4 v) {
    lua_createtable(L, 0, 4);
    detail::SetVecField(L, "x", v.x);
    detail::SetVecField(L, "y", v.y);
    detail::SetVecField(L, "z", v.z);
    detail::SetVecField(L, "w", v.w);
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static Vec4 Get(lua_State* L, int i) {
    if (!Is(L, i)) return {};
    i = lua_absindex(L, i);
    Vec4 v;
    v.x = detail::VecField(L, i, "x");
    v.y = detail::VecField(L, i, "y");
    v.z = detail::VecField(L, i, "z");
    v.w = detail::VecField(L, i, "w");
    return v;
  }
};

template <>
struct LuaStack<Color> {
  static void Push(lua_State* L, Color v) {
    lua_createtable(L, 0, 4);
    detail::SetVecField(L, "r", v.r);
    detail::SetVecField(L, "g", v.g);
    detail::SetVecField(L, "b", v.b);
    detail::SetVecField(L, "a", v.a);
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  // A missing alpha reads as 1.
  static Color Get(lua_State* L, int i) {
    if (!Is(L, i)) return {};
    i = lua_absindex(L, i);
    lua_getfield(L, i, "a");
    bool hasAlpha = lua_type(L, -1) == LUA_TNUMBER;
    lua_pop(L, 1);
    return {detail::VecField(L, i, "r"), detail::VecField(L, i, "g"), detail::VecField(L, i, "b"),
            hasAlpha ? detail::VecField(L, i, "a") : 1.0f};
  }
};

template <>
struct LuaStack<Rect> {
  static void Push(lua_State* L, Rect v) {
    lua_createtable(L, 0, 4);
    detail::SetVecField(L, "x", v.x);
    detail::SetVecField(L, "y", v.y);
    detail::SetVecField(L, "width", v.width);
    detail::SetVecField(L, "height", v.height);
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static Rect Get(lua_State* L, int i) {
    if (!Is(L, i)) return {};
    i = lua_absindex(L, i);
    return {detail::VecField(L, i, "x"), detail::VecField(L, i, "y"), detail::VecField(L, i, "width"),
            detail::VecField(L, i, "height")};
  }
};

template <>
struct LuaStack<LuaValue> {
  static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
  static bool Is(lua_State*, int) { return true; }
  static LuaValue Get(lua_State* L, int i) { return LuaValue::FromStack(L, i); }
};

template <>
struct LuaStack<LuaTable> {
  static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
  static LuaTable Get(lua_State* L, int i) { return LuaTable(LuaValue::FromStack(L, i)); }
};

template <>
struct LuaStack<LuaFunction> {
  static void Push(lua_State* L, const LuaFunction& v) { v.Push(L); }
  static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
  static LuaFunction Get(lua_State* L, int i) { return LuaFunction(LuaValue::FromStack(L, i)); }
};

template <typename T>
struct LuaStack<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) LuaStack<T>::Push(L, *v);
    else lua_pushnil(L);
  }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || LuaStack<T>::Is(L, i); }
  static std::optional<T> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return LuaStack<T>::Get(L, i);
  }
};

template <typename T>
struct LuaStack<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static void Push(lua_State* L, T* v) { detail::PushObject(L, const_cast<Object*>(static_cast<const Object*>(v))); }
  static bool Is(lua_State* L, int i) {
    bool isObject = false;
    Object* o = detail::ToObject(L, i, &isObject);
    return isObject && (!o || dynamic_cast<T*>(o));
  }
  static T* Get(lua_State* L, int i) { return dynamic_cast<T*>(detail::ToObject(L, i)); }
};

// Shared values: classes that are not pf::Object, exported with LuaClass and held by
// std::shared_ptr. Lua keeps the value alive while it holds it.
template <typename T>
struct LuaStack<std::shared_ptr<T>, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T>>> {
  using U = std::remove_cv_t<T>;
  static void Push(lua_State* L, const std::shared_ptr<T>& v) {
    if (!v) return lua_pushnil(L);
    std::shared_ptr<void> held(std::const_pointer_cast<U>(v));
    if constexpr (std::is_polymorphic_v<U>) {
      std::shared_ptr<void> most(held, dynamic_cast<void*>(const_cast<U*>(v.get())));
      detail::PushShared(L, held, typeid(U), most, typeid(*v));
    } else {
      detail::PushShared(L, held, typeid(U), held, typeid(U));
    }
  }
  static bool Is(lua_State* L, int i) {
    bool isShared = false;
    detail::ToShared(L, i, typeid(U), &isShared);
    return isShared;
  }
  static std::shared_ptr<T> Get(lua_State* L, int i) {
    return std::static_pointer_cast<U>(detail::ToShared(L, i, typeid(U)));
  }
};

// An engine object owned by shared pointers (a texture, a sprite): Lua holds a share while it
// holds the value. Read back, only a value that came to Lua this way has an owner to share.
template <typename T>
struct LuaStack<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  using U = std::remove_cv_t<T>;
  static void Push(lua_State* L, const std::shared_ptr<T>& v) {
    if (!v) return lua_pushnil(L);
    detail::PushOwnedObject(L, const_cast<U*>(v.get()), std::const_pointer_cast<U>(v));
  }
  static bool Is(lua_State* L, int i) { return LuaStack<U*>::Is(L, i); }
  static std::shared_ptr<T> Get(lua_State* L, int i) {
    U* o = LuaStack<U*>::Get(L, i);
    std::shared_ptr<void> owner = o ? detail::OwnerOf(L, i) : nullptr;
    return owner ? std::shared_ptr<T>(owner, o) : nullptr;
  }
};

// A shared value as a plain pointer (the self of its methods): valid during the call.
template <typename T>
struct LuaStack<T*, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T>>> {
  using U = std::remove_cv_t<T>;
  static bool Is(lua_State* L, int i) { return LuaStack<std::shared_ptr<U>>::Is(L, i); }
  static T* Get(lua_State* L, int i) { return LuaStack<std::shared_ptr<U>>::Get(L, i).get(); }
};

template <typename T>
struct LuaStack<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static void Push(lua_State* L, const Ref<T>& v) { LuaStack<T*>::Push(L, v.Get()); }
  static bool Is(lua_State* L, int i) { return LuaStack<T*>::Is(L, i); }
  static Ref<T> Get(lua_State* L, int i) { return Ref<T>(LuaStack<T*>::Get(L, i)); }
};

template <typename T>
struct LuaStack<std::vector<T>> {
  static void Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer k = 1;
    for (const auto& e : v) {
      LuaStack<T>::Push(L, e);
      lua_rawseti(L, -2, k++);
    }
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static std::vector<T> Get(lua_State* L, int i) {
    std::vector<T> out;
    if (!lua_istable(L, i)) return out;
    i = lua_absindex(L, i);
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
    out.reserve(static_cast<size_t>(n));
    for (lua_Integer k = 1; k <= n; ++k) {
      lua_rawgeti(L, i, k);
      out.push_back(LuaStack<T>::Get(L, -1));
      lua_pop(L, 1);
    }
    return out;
  }
};

// Pushes each argument through its trait; used by LuaFunction::Invoke.
template <typename T>
void LuaPush(lua_State* L, T&& v) {
  using D = std::remove_cv_t<std::remove_reference_t<T>>;
  if constexpr (std::is_array_v<D> || std::is_same_v<D, char*>) {
    LuaStack<const char*>::Push(L, v);
  } else {
    LuaStack<D>::Push(L, std::forward<T>(v));
  }
}

template <typename... Args>
LuaResult LuaFunction::Invoke(Args&&... args) const {
  lua_State* L = ref_.state();
  if (!L || type_ != Type::Function) return {};
  if (!lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 4)) return LuaResult::Failure("stack overflow");
  ref_.Push(L);
  (LuaPush(L, std::forward<Args>(args)), ...);
  return CallOnStack(L, static_cast<int>(sizeof...(Args)));
}

namespace detail {
template <typename R>
R ResultAs(lua_State* L, const LuaResult& r) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    if (!r.ok() || r.values.empty()) return R{};
    r.values.front().Push(L);
    R v = LuaStack<R>::Is(L, -1) ? LuaStack<R>::Get(L, -1) : R{};
    lua_pop(L, 1);
    return v;
  }
}
}  // namespace detail

// A Lua function as a native callback: errors are logged and the result reads as R{}.
template <typename R, typename... A>
struct LuaStack<std::function<R(A...)>> {
  static void Push(lua_State* L, const std::function<R(A...)>& v) {
    if (!v) return lua_pushnil(L);
    // Native callables are not handed to Lua; a callback made from a Lua function pushes it back.
    if (auto* f = v.template target<Holder>()) return f->fn.Push(L);
    lua_pushnil(L);
  }
  static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
  static std::function<R(A...)> Get(lua_State* L, int i) {
    LuaFunction fn(LuaValue::FromStack(L, i));
    if (!fn) return {};
    return Holder{std::move(fn)};
  }
  struct Holder {
    LuaFunction fn;
    R operator()(A... args) const {
      LuaResult r = fn.Invoke(args...);
      if (r.failed()) Log::Error(Cat("[Lua] callback failed: ", r.error, "\n", r.stackTrace));
      lua_State* L = fn.ref().state();
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return L ? detail::ResultAs<R>(L, r) : R{};
      }
    }
  };
};

}  // namespace pf
