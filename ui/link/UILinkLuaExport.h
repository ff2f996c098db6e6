#pragma once
// Lua exports of the node lookup and event forwarding: CS.GUILink (Get, GetComponent,
// GetHash, ShowKeys, SetLongPressEvent), CS.UIEventForward, CS.CLongPressEventTrigger,
// CS.UIMouseDownRay (SetIgnoreList), CS.UIConfigManager (Instance, GetConfig; a config reads
// as a plain table).
namespace pf {
class LuaState;
}

namespace hm {

class UILinkLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the LuaHost creates (idempotent).
  static void Install();
};

}  // namespace hm
