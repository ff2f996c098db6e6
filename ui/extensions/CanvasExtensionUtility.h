#pragma once
// The canvas family's listener shape: Lua receives the value the widget reports, then the extra
// arguments given at registration (kept with the listener, built once).
#include <functional>
#include <memory>
#include <utility>

#include "platform/lua/LuaStack.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace hm {

class CanvasExtensionUtility {
 public:
  // A listener of an event reporting V that calls fn(value, args...).
  template <typename V>
  static std::function<void(V)> Package(pf::LuaFunction fn, pf::LuaVarArgs args) {
    // Shared: the event copies its listeners at each call, the arguments stay one array.
    auto cb = std::make_shared<const QF_LuaCallback>(std::move(fn), std::move(args));
    return [cb](V value) { cb->Package(value); };
  }
  // A listener of an event without a value that calls fn(args...).
  static std::function<void()> Spread(pf::LuaFunction fn, pf::LuaVarArgs args) {
    auto cb = std::make_shared<const QF_LuaCallback>(std::move(fn), std::move(args));
    return [cb] { cb->Call(); };
  }
};

}  // namespace hm
