#pragma once
// The retained-mode dropdown field for Lua: the value change (Lua receives the change event of
// the selected text and the extra arguments) and choices from the texts at keys 1 to n of a Lua
// table with a default index; an index outside the choices selects nothing (index -1).
#include "platform/lua/LuaStack.h"

namespace pf::tk {
class DropdownField;
}

namespace hm {

class DropdownFieldExtension {
 public:
  static void RegisterLuaValueChanged(pf::tk::DropdownField* field, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void SetLuaTableChoices(pf::tk::DropdownField* field, const pf::LuaTable& table, int defaultIndex);
};

}  // namespace hm
