#pragma once
// Turns native callables into Lua overloads: the arguments are read with LuaStack, the
// result pushed with it. A trailing LuaVarArgs parameter takes every remaining argument;
// trailing std::optional parameters may be left out. A leading lua_State* parameter receives
// the calling state (for results that are built on the stack). A LuaReturns result gives Lua
// each of its values as a separate result.
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/LuaClassInfo.h"
#include "platform/lua/LuaStack.h"

namespace pf::detail {

template <typename F>
struct Signature : Signature<decltype(&F::operator())> {};
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using type = R(A...);
};
template <typename R, typename... A>
struct Signature<R(A...)> {
  using type = R(A...);
};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> {
  using type = R(A...);
};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> {
  using type = R(A...);
};

// Member functions become callables taking the object first.
template <typename T, typename C, typename R, typename... A>
auto AdaptMember(R (C::*f)(A...)) {
  return [f](T* self, A... a) -> R { return (self->*f)(std::forward<A>(a)...); };
}
template <typename T, typename C, typename R, typename... A>
auto AdaptMember(R (C::*f)(A...) const) {
  return [f](T* self, A... a) -> R { return (self->*f)(std::forward<A>(a)...); };
}
template <typename T, typename F>
  requires(!std::is_member_function_pointer_v<F>)
F AdaptMember(F f) {
  return f;
}

template <typename T>
using Arg = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename... P>
struct LastIsVarArgs : std::false_type {};
template <typename Last>
struct LastIsVarArgs<Last> : std::is_same<Arg<Last>, LuaVarArgs> {};
template <typename First, typename Second, typename... Rest>
struct LastIsVarArgs<First, Second, Rest...> : LastIsVarArgs<Second, Rest...> {};

template <typename T>
bool ArgIs(lua_State* L, int i) {
  if constexpr (std::is_same_v<T, LuaVarArgs> || std::is_same_v<T, lua_State*>) {
    return true;
  } else {
    return LuaStack<T>::Is(L, i);
  }
}

template <typename T>
T ArgGet(lua_State* L, int i) {
  if constexpr (std::is_same_v<T, LuaVarArgs>) {
    LuaVarArgs v;
    for (int k = i, n = lua_gettop(L); k <= n; ++k) v.values.push_back(LuaValue::FromStack(L, k));
    return v;
  } else {
    return LuaStack<T>::Get(L, i);
  }
}

// Parameter i (from 0) of a callable whose first kState parameters take no Lua argument.
template <typename T, int kState>
T ArgAt(lua_State* L, int i) {
  if constexpr (std::is_same_v<T, lua_State*>) {
    return L;
  } else {
    return ArgGet<T>(L, i + 1 - kState);
  }
}

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
bool IsNullSelf(const T& v) {
  if constexpr (std::is_pointer_v<T> || IsSharedPtr<T>::value) return v == nullptr;
  else return false;
}

template <typename... P>
struct FirstIsState : std::false_type {};
template <typename First, typename... Rest>
struct FirstIsState<First, Rest...> : std::is_same<Arg<First>, lua_State*> {};

template <typename F, typename R, typename... P, size_t... I>
LuaOverload MakeOverload(F f, bool method, R (*)(P...), std::index_sequence<I...>) {
  constexpr size_t N = sizeof...(P);
  // A leading lua_State* parameter receives the state and takes no Lua argument.
  constexpr int kState = FirstIsState<P...>::value ? 1 : 0;
  constexpr bool kVarArgs = LastIsVarArgs<P...>::value;
  constexpr size_t kFixed = (kVarArgs ? N - 1 : N) - kState;
  constexpr bool kOptional[] = {IsOptional<Arg<P>>::value..., false};
  size_t optionalTail = 0;
  for (size_t k = kFixed + kState; k > static_cast<size_t>(kState) && kOptional[k - 1]; --k) ++optionalTail;
  LuaOverload o;
  o.maxArgs = kVarArgs ? -1 : static_cast<int>(kFixed);
  o.minArgs = static_cast<int>(kFixed - optionalTail);
  int minArgs = o.minArgs, maxArgs = o.maxArgs;
  o.matches = [minArgs, maxArgs](lua_State* L) {
    int top = lua_gettop(L);
    if (top < minArgs || (maxArgs >= 0 && top > maxArgs)) return false;
    return ((static_cast<int>(I) < kState || ArgIs<Arg<P>>(L, static_cast<int>(I) + 1 - kState)) && ...);
  };
  o.invoke = [f, method](lua_State* L) -> int {
    std::tuple<Arg<P>...> args{ArgAt<Arg<P>, kState>(L, static_cast<int>(I))...};
    if constexpr (N > static_cast<size_t>(kState)) {
      if (method && IsNullSelf(std::get<kState>(args))) throw LuaBindError("the object is destroyed or null");
    }
    (void)method;
    if constexpr (std::is_void_v<R>) {
      std::apply(f, std::move(args));
      return 0;
    } else if constexpr (std::is_same_v<R, LuaReturns>) {
      LuaReturns r = std::apply(f, std::move(args));
      if (!lua_checkstack(L, static_cast<int>(r.values.size()) + 1)) throw LuaBindError("too many results");
      for (const auto& v : r.values) v.Push(L);
      return static_cast<int>(r.values.size());
    } else {
      LuaPush(L, std::apply(f, std::move(args)));
      return 1;
    }
  };
  return o;
}

// Builds the overload of callable f; `method` makes a null first argument an error.
template <typename F>
LuaOverload Overload(F f, bool method) {
  using Sig = typename Signature<std::decay_t<F>>::type;
  return [&]<typename R, typename... P>(R (*)(P...)) {
    return MakeOverload<F, R, P...>(std::move(f), method, static_cast<R (*)(P...)>(nullptr),
                                    std::index_sequence_for<P...>{});
  }(static_cast<std::add_pointer_t<Sig>>(nullptr));
}

}  // namespace pf::detail
