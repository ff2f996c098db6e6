#pragma once
// Dropdowns for Lua, in the rich text form and the QF_Dropdown form (chosen by runtime type):
// the value-changed listener (a registration replaces the run-time ones; Lua receives
// (selected index, args...)) and the options from the texts at keys 1 to n of a Lua table. A
// default index outside the options selects nothing (-1).
#include "platform/lua/LuaStack.h"

namespace pf {
class RichDropdown;
}

namespace hm {

class QF_Dropdown;

class DropdownExtension {
 public:
  static void RegisterLuaValueChanged(pf::RichDropdown* dropdown, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterLuaValueChanged(QF_Dropdown* dropdown, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  // Clears the options, adds one per text, then selects defaultIndex (with notification when
  // that changes the value).
  static void SetLuaTableOptions(pf::RichDropdown* dropdown, const pf::LuaTable& table, int defaultIndex);
  // The texts as options passed with defaultIndex to SetOptionList (code selections never notify).
  static void SetLuaTableOptions(QF_Dropdown* dropdown, const pf::LuaTable& table, int defaultIndex);
  // The texts at keys 1 to n (stops at the first missing key; numbers in Lua's notation).
  static std::vector<std::string> Texts(const pf::LuaTable& table);
};

}  // namespace hm
