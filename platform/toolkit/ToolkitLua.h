#pragma once
// The toolkit for Lua, under CS.pf.tk: the document, tree asset, elements and controls (held as
// Refs, so a destroyed element reads nil), the query extensions, builder and state, the style,
// transform, panel, transition, experimental, scheduler and resolved-style interfaces, the style
// value types and their wrappers, the runtime panel utilities and the element extensions.
//
//   local b = CS.pf.tk.Button.New()              -- or any control's New
//   b.text = "OK"
//   b.style.width = 120                           -- px; "50%", "auto", "#RRGGBB", "row", ...
//   b.style.width = CS.pf.tk.StyleLength.New(CS.pf.tk.Length.Percent(50))
//   local id = b:RegisterCallback("ClickEvent", function(evt) ... end)
//   b:UnregisterCallback("ClickEvent", id)
//   list.bindItem = function(row, index) ... end  -- action of (element, int)
//   el:Sort(function(a, b) return a.name < b.name and -1 or 1 end)  -- comparison of two elements
// Events reach Lua as tables: type, target, currentTarget, and per kind pointerId, position,
// localPosition, clickCount, previousValue, newValue, oldRect, newRect, stylePropertyNames.
struct lua_State;

namespace pf {
class LuaState;
}

namespace pf::tk {

class EventBase;

class ToolkitLua {
 public:
  static void Register(LuaState& state);
  // Pushes an event in the table form above (for listeners that call Lua themselves).
  static void PushEvent(lua_State* L, EventBase& e);
};

}  // namespace pf::tk
