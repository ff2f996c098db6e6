/*
 * Holds the created state machines in m_Fsms, steps them once per frame from the hook set in
 * Awake, and finds them by owner type and name. A machine can be shut down from inside another's
 * update, so entries are erased only while m_iStepDepth is zero; until then a destroyed machine
 * stays in the list and is skipped.
 */
#include "platform/framework/FsmComponent.h"

#include <algorithm>

#include "platform/core/World.h"

namespace pf {

FsmBase* FsmComponent::Find(std::type_index ownerType, std::string_view name) const {
  // Destroyed machines don't match, so a key can be used again within the step that destroyed its
  // machine.
  for (const Entry& e : m_Fsms) {
    if (e.fsm && !e.fsm->IsDestroyed() && e.ownerType == ownerType && e.fsm->Name() == name)
      return e.fsm.get();
  }
  return nullptr;
}

bool FsmComponent::DestroyFsm(FsmBase* fsm) {
  if (fsm == nullptr) {
    Log::Error("[FsmComponent.DestroyFsm] FSM is invalid.");
    return false;
  }
  auto it = std::find_if(m_Fsms.begin(), m_Fsms.end(), [fsm](const Entry& e) { return e.fsm.get() == fsm; });
  if (it == m_Fsms.end()) return false;
  fsm->Shutdown();
  if (m_iStepDepth == 0) RemoveDestroyed();
  return true;
}

std::size_t FsmComponent::Count() const {
  return static_cast<std::size_t>(std::count_if(
      m_Fsms.begin(), m_Fsms.end(), [](const Entry& e) { return !e.fsm->IsDestroyed(); }));
}

void FsmComponent::Step(float elapseSeconds, float realElapseSeconds) {
  ++m_iStepDepth;
  // Machines created during the step wait for the next one.
  const std::size_t n = m_Fsms.size();
  // Indexing survives a state callback that creates a machine and makes the vector reallocate.
  for (std::size_t i = 0; i < n; ++i) {
    FsmBase* fsm = m_Fsms[i].fsm.get();
    if (!fsm->IsDestroyed()) fsm->Update(elapseSeconds, realElapseSeconds);
  }
  --m_iStepDepth;
  if (m_iStepDepth == 0) RemoveDestroyed();
}

void FsmComponent::RemoveDestroyed() {
  std::erase_if(m_Fsms, [](const Entry& e) { return e.fsm->IsDestroyed(); });
}

void FsmComponent::Awake() {
  World* world = GetWorld();
  if (world == nullptr) return;
  m_kHook = world->OnPhase(FramePhase::Procedures, [this, world] {
    Step(world->clock().deltaTime(), world->clock().unscaledDeltaTime());
  });
}

void FsmComponent::OnDestroy() {
  m_kHook.Reset();
  // The raised depth keeps a DestroyFsm call from a leaving state from erasing entries under this
  // loop.
  ++m_iStepDepth;
  for (Entry& e : m_Fsms) e.fsm->Shutdown();
  --m_iStepDepth;
  m_Fsms.clear();
}

}  // namespace pf
