#pragma once
// The native types the scripts may call directly, exported to each new Lua state:
// EngineObjectExtension (IsNull) and GameEntry.Event (Subscribe, Unsubscribe and Check with a
// Lua function, by event id or text tag; the handler gets nil and a table of the event's Id,
// EntityID, Guid and TiledID), LuaClickComponent (RegisterClick, RegisterLongClick), LuaBaseExport and
// LuaNodeExport (Push, Pop, the script paths). Other libraries add theirs with LuaHost::AddExporter.
namespace pf {
class LuaState;
}

namespace hm {

class LuaCustomExport {
 public:
  static void Register(pf::LuaState& state);
};

}  // namespace hm
