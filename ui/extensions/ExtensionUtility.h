#pragma once
// The retained-mode family's registrar: RegisterLuaCallback adds to an element a listener for
// the event that a LuaSupportedEventType selects (click for a value outside the table, none for
// the four drag members); the listener calls the Lua function with the event, in the toolkit's
// Lua form of events, followed by the extra arguments given at registration. Every call adds a
// listener; earlier ones stay.
#include <functional>
#include <memory>
#include <utility>

#include "platform/lua/LuaStack.h"
#include "platform/toolkit/Events.h"
#include "platform/toolkit/ToolkitLua.h"
#include "ui/extensions/LuaSupportedEventType.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace pf::tk {
class VisualElement;
}

namespace pf {
// A toolkit event as the toolkit's Lua table.
template <>
struct LuaStack<tk::EventBase> {
  static void Push(lua_State* L, const tk::EventBase& e) { tk::ToolkitLua::PushEvent(L, const_cast<tk::EventBase&>(e)); }
};
}  // namespace pf

namespace hm {

class ExtensionUtility {
 public:
  // The event type id that type selects; 0 for the drag members, which bind nothing.
  static int EventTypeIdOf(LuaSupportedEventType type);
  // The callback id, or 0 when nothing was bound (no element, no function, a drag member).
  static int RegisterLuaCallback(pf::tk::VisualElement* ve, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                                 pf::LuaVarArgs args);
  // An event callback that calls fn(event, args...).
  static std::function<void(pf::tk::EventBase&)> Package(pf::LuaFunction fn, pf::LuaVarArgs args) {
    auto cb = std::make_shared<const QF_LuaCallback>(std::move(fn), std::move(args));
    return [cb](pf::tk::EventBase& e) { cb->Package(static_cast<const pf::tk::EventBase&>(e)); };
  }
};

}  // namespace hm
