#pragma once
// The callback shapes into which a Lua function converts when native code stores or calls it
// (the binder's std::function conversion: arguments pushed in order, errors logged), and the
// Lua forms of their argument types that the binder does not cover:
//   std::any (user data)      a Lua value kept as pf::LuaValue; texts, numbers and booleans
//                             are pushed as themselves, anything else as nil
//   LoadAssetCallbacks        a table {LoadAssetSuccessCallback = fn, LoadAssetFailureCallback,
//                             LoadAssetUpdateCallback, LoadAssetDependencyAssetCallback}
// The routine enumerator is a Lua coroutine (LuaRoutine) and the event-bus handler a Lua
// function taking (sender, event table) (LuaGameEventExport::Handler).
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/resource/LoadAssetCallbacks.h"
#include "foundation/resource/LoadResourceStatus.h"
#include "platform/core/Object.h"
#include "platform/engine/Texture.h"
#include "platform/lua/LuaStack.h"
#include "platform/tween/Tween.h"
#include "ui/lua/LuaPointerEvent.h"

namespace pf::tk {
class VisualElement;
}

namespace hm::LuaDelegate {

using Action = std::function<void()>;
using ActionBool = std::function<void(bool)>;
using ActionString = std::function<void(const std::string&)>;
using ActionInt = std::function<void(int)>;
using ActionIntString = std::function<void(int, const std::string&)>;
using ActionBoolString = std::function<void(bool, const std::string&)>;
using ActionIntIntInt = std::function<void(int, int, int)>;
using ActionPointerEventData = std::function<void(const pf::PointerEventData&)>;
// A listener of a canvas event that carries pointer data.
using UIActionPointerEventData = std::function<void(const pf::PointerEventData&)>;
using ActionTexture = std::function<void(pf::Texture*)>;
// A listener of a canvas event without arguments (Button.onClick).
using UIAction = std::function<void()>;
using TweenGetterFloat = std::function<float()>;
using TweenSetterFloat = std::function<void(float)>;
using TweenCallback = pf::Tween::Callback;
using LoadAssetSuccessCallback = decltype(LoadAssetCallbacks::LoadAssetSuccessCallback);
using LoadAssetFailureCallback = decltype(LoadAssetCallbacks::LoadAssetFailureCallback);
using LoadAssetUpdateCallback = decltype(LoadAssetCallbacks::LoadAssetUpdateCallback);
using LoadAssetDependencyAssetCallback = decltype(LoadAssetCallbacks::LoadAssetDependencyAssetCallback);
// The retained-mode toolkit's: a list view's bind step (element, index) and an element sort.
using ActionToolkitElementInt = std::function<void(pf::tk::VisualElement*, int)>;
using ComparisonToolkitElement = std::function<int(pf::tk::VisualElement*, pf::tk::VisualElement*)>;

// The shape names the export lists use, in the order of the native-calls-Lua list.
inline constexpr std::array<std::string_view, 24> kShapes = {
    "Action",
    "Action<bool>",
    "Action<string>",
    "Action<int>",
    "Action<int,string>",
    "Action<bool,string>",
    "Action<int,int,int>",
    "Action<PointerEventData>",
    "UIAction<PointerEventData>",
    "Action<Texture>",
    "Action<ToolkitElement,int>",
    "UIAction",
    "Comparison<ToolkitElement>",
    "Enumerator",
    "TweenGetter<float>",
    "TweenSetter<float>",
    "TweenCallback",
    "EventHandler<GameEventArgs>",
    "LoadAssetSuccessCallback",
    "LoadAssetFailureCallback",
    "LoadAssetUpdateCallback",
    "LoadAssetDependencyAssetCallback",
    "LoadAssetCallbacks",
    "LoadResourceStatus",
};
// Shapes whose argument types are not built yet (none now).
inline constexpr std::array<std::string_view, 0> kWaitingShapes = {};

}  // namespace hm::LuaDelegate

namespace pf {

template <>
struct LuaStack<std::any> {
  static void Push(lua_State* L, const std::any& v) {
    if (const auto* lv = std::any_cast<LuaValue>(&v)) return lv->Push(L);
    if (const auto* s = std::any_cast<std::string>(&v)) return LuaStack<std::string>::Push(L, *s);
    if (const auto* i = std::any_cast<int>(&v)) return lua_pushinteger(L, *i);
    if (const auto* l = std::any_cast<int64_t>(&v)) return lua_pushinteger(L, *l);
    if (const auto* f = std::any_cast<float>(&v)) return lua_pushnumber(L, *f);
    if (const auto* d = std::any_cast<double>(&v)) return lua_pushnumber(L, *d);
    if (const auto* b = std::any_cast<bool>(&v)) return lua_pushboolean(L, *b);
    lua_pushnil(L);
  }
  static bool Is(lua_State*, int) { return true; }
  static std::any Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    return LuaValue::FromStack(L, i);
  }
};

template <>
struct LuaStack<hm::LoadAssetCallbacks> {
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static hm::LoadAssetCallbacks Get(lua_State* L, int i) {
    hm::LoadAssetCallbacks c;
    if (!lua_istable(L, i)) return c;
    i = lua_absindex(L, i);
    Field(L, i, "LoadAssetSuccessCallback", c.LoadAssetSuccessCallback);
    Field(L, i, "LoadAssetFailureCallback", c.LoadAssetFailureCallback);
    Field(L, i, "LoadAssetUpdateCallback", c.LoadAssetUpdateCallback);
    Field(L, i, "LoadAssetDependencyAssetCallback", c.LoadAssetDependencyAssetCallback);
    return c;
  }

 private:
  template <class F>
  static void Field(lua_State* L, int i, const char* name, F& out) {
    lua_getfield(L, i, name);
    out = LuaStack<F>::Get(L, -1);
    lua_pop(L, 1);
  }
};

}  // namespace pf
