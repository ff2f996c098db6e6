#pragma once
// The value and selection widgets (QF_Dropdown with QF_DropdownOption, QF_QuantitySelector,
// QF_MultSlider, QF_MultProgressBar): their prefab fields and their Lua classes under the same
// names (with CS["QF_Dropdown.Option"]). Called from WidgetTypes::Register.
namespace pf {
class LuaState;
}

namespace hm {

class ValueWidgetTypes {
 public:
  static void Register();
  static void RegisterLua(pf::LuaState& state);
};

}  // namespace hm
