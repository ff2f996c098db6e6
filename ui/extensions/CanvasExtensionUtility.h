#pragma once
// The canvas family's listener shape: Lua receives the value the widget reports, then the extra
// arguments given at registration (kept with the listener, built once).
#include <functional>
#include <utility>

#include "platform/lua/LuaStack.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace hm {

class CanvasExtensionUtility {
 public:
  // A listener of an event reporting V that calls fn(value, args...).
  template <typename V>
  static std::function<void(V)> Package(pf::LuaFunction fn, pf::LuaVarArgs args) {
    return [cb = QF_LuaCallback(std::move(fn), std::move(args))](V value) { cb.Package(value); };
  }
  // A listener of an event without a value that calls fn(args...).
  static std::function<void()> Spread(pf::LuaFunction fn, pf::LuaVarArgs args) {
    return [cb = QF_LuaCallback(std::move(fn), std::move(args))] { cb.Call(); };
  }
};

}  // namespace hm
