#pragma once
// Lua's way to the world-map scene's colour grading: CS.LuaSceneHelper with
// SetSceneColorLookupTex and SetSceneColorLookupContribution, forwarded to the GameScene
// instance.
namespace pf {
class LuaState;
}

namespace hm {

class LuaSceneHelper {
 public:
  static void SetSceneColorLookupTex(int index);
  static void SetSceneColorLookupContribution(float contribution);

  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the LuaHost creates (idempotent).
  static void Install();
};

}  // namespace hm
