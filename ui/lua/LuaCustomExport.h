#pragma once
// The native types the scripts may call directly, exported to each new Lua state, and the
// three lists that say which kinds Lua must be able to use.
//
// Register binds what ui/lua and the libraries below it own: EngineObjectExtension (IsNull),
// the game event classes and GameEntry.Event (LuaGameEventExport), LuaClickComponent,
// LuaBaseExport and LuaNodeExport, the engine, canvas and tween stand-ins (LuaEngineExport,
// LuaCanvasExport, LuaTweenExport) and the foundation and report classes (LuaGameExport).
// Libraries above ui/lua, or beside it, add theirs with LuaHost::AddExporter.
//
// Each list entry names a kind and the Lua name that stands for it: the class under CS (as
// LuaState::FindClass knows it) or, in the native-calls-Lua list, a delegate shape of
// LuaDelegate::kShapes. A kind without a stand-in yet keeps the name its binding will have.
#include <string_view>
#include <vector>

namespace pf {
class LuaState;
}

namespace hm {

struct LuaExportType {
  std::string_view m_Kind;
  std::string_view m_LuaName;
};

class LuaCustomExport {
 public:
  // Native types whose members Lua calls: 138 entries, 136 kinds (the particle-on-canvas
  // component and the toolkit's button are listed twice).
  static const std::vector<LuaExportType> m_LuaCallNativeTypeList;
  // The tween library: 31 entries.
  static const std::vector<LuaExportType> m_TweenLuaCallNativeTypeList;
  // Callback shapes a Lua function converts into: 24 entries.
  static const std::vector<LuaExportType> m_NativeCallLuaTypeList;

  static void Register(pf::LuaState& state);
};

}  // namespace hm
