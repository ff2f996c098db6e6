#pragma once
// Calls the Lua globals "Update" (delta time, unscaled delta time) in the world's LuaUpdate
// phase, "LateUpdate" after the frame's updates and "FixedUpdate" (step length) at each fixed
// step. A failing call is logged and the callback stays bound for the next frame.
#include "platform/core/Component.h"
#include "platform/core/PhaseHook.h"
#include "platform/lua/LuaFunction.h"

namespace pf {
class LuaState;
class World;
}  // namespace pf

namespace hm {

class LuaUpdater : public pf::Component {
 public:
  LuaUpdater() = default;
  LuaUpdater(const LuaUpdater&) = delete;

  // Fetches the three globals; a missing one leaves its callback empty.
  void Restart(pf::LuaState& state);
  void Init(pf::LuaState& state) { Restart(state); }
  // Drops the three callbacks.
  void OnDispose();

  void Awake() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  pf::World* World() const;
  void RunUpdate();

  pf::LuaFunction m_kLuaUpdateAction;
  pf::LuaFunction m_kLuaLateUpdateAction;
  pf::LuaFunction m_kLuaFixedUpdateAction;
  pf::PhaseHook m_kUpdateHook;
};

}  // namespace hm
