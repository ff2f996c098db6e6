/*
 * Drives three Lua globals from the engine's frame: Restart fetches them, and the engine's
 * callbacks and a phase hook invoke them. Until Restart has run, or after OnDispose, the callbacks
 * are empty and each entry point returns without calling Lua.
 */
#include "ui/lua/LuaUpdater.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

namespace hm {

namespace {
void Report(const char* tag, const pf::LuaResult& r) {
  if (r.failed()) pf::Log::Error(pf::Cat(tag, r.error, "\n", r.stackTrace));
}
}  // namespace

// Prefers the world of the node's own scene and falls back to the current one while the node is
// not in a scene.
pf::World* LuaUpdater::World() const {
  if (node() && node()->scene() && node()->scene()->world()) return node()->scene()->world();
  return pf::World::Current();
}

void LuaUpdater::Restart(pf::LuaState& state) {
  m_kLuaUpdateAction = state.GetGlobal("Update").AsFunction();
  m_kLuaLateUpdateAction = state.GetGlobal("LateUpdate").AsFunction();
  m_kLuaFixedUpdateAction = state.GetGlobal("FixedUpdate").AsFunction();
}

void LuaUpdater::OnDispose() {
  m_kLuaUpdateAction = {};
  m_kLuaLateUpdateAction = {};
  m_kLuaFixedUpdateAction = {};
}

void LuaUpdater::Awake() {
  // The hook captures this, which is why OnDestroy resets it.
  if (pf::World* w = World()) m_kUpdateHook = w->OnPhase(pf::FramePhase::LuaUpdate, [this] { RunUpdate(); });
}

void LuaUpdater::RunUpdate() {
  // The phase hook is separate from the component callbacks, so the enabled state is tested here.
  if (!m_kLuaUpdateAction || !isActiveAndEnabled()) return;
  pf::World* w = World();
  // Without a world both times are passed as 0.
  float dt = w ? w->clock().deltaTime() : 0.0f;
  float unscaled = w ? w->clock().unscaledDeltaTime() : 0.0f;
  Report("[LuaUpdater.Update]:: ERROR!!! ", m_kLuaUpdateAction.Invoke(dt, unscaled));
}

void LuaUpdater::LateUpdate() {
  if (m_kLuaLateUpdateAction) Report("[LuaUpdater.LateUpdate]:: ERROR!!! ", m_kLuaLateUpdateAction.Invoke());
}

void LuaUpdater::FixedUpdate() {
  if (!m_kLuaFixedUpdateAction) return;
  pf::World* w = World();
  float step = w ? w->clock().fixedDeltaTime() : 0.0f;
  Report("[LuaUpdater.FixedUpdate]:: ERROR!!! ", m_kLuaFixedUpdateAction.Invoke(step));
}

void LuaUpdater::OnDestroy() {
  m_kUpdateHook.Reset();
  OnDispose();
}

}  // namespace hm
