#pragma once
// The game classes of the libraries ui/lua builds on, for Lua: LuaHelper, Common,
// RoutineComponent (StartAsync takes a Lua coroutine or function, resumed once a frame),
// TimeComponent, the entity service with EntityExtension's operations (as calls on the
// service and as CS.EntityExtension with the service first), EntityData and HeroData (shared
// values), Entity and RD_Model, GfxComponent, RD_Gfx, QualityComponent, SubScenesComponent
// and HeroPreviewScene, GameReportComponent, the asset-load callbacks and their status, and
// GameEntry's service slots as static properties. Singletons and static classes are bound as
// static classes over their instance.
namespace pf {
class LuaState;
}

namespace hm {

class LuaGameExport {
 public:
  static void Register(pf::LuaState& state);
};

}  // namespace hm
