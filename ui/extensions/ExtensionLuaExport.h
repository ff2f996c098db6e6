#pragma once
// The extension classes for Lua. Each operation is a function of its class
// (CS.ButtonExtension.RegisterLuaClick(button, f, ...)) and a method of the widget's Lua class
// (button:RegisterLuaClick(f, ...)). The retained-mode ButtonExtension, ToggleExtension and
// SliderExtension are CS.tk.*; LuaSupportedEventType is an enumeration. Registered after the
// widget exporters, whose classes it extends.
namespace pf {
class LuaState;
}

namespace hm {

class ExtensionLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the Lua host creates (idempotent).
  static void Install();
};

}  // namespace hm
