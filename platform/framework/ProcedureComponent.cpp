/*
 * Collects procedures until start, then moves them into a single state machine, enters the
 * entrance procedure and steps the machine from a world phase hook. Procedures and the entrance
 * type must therefore be set before StartProcedures runs.
 */
#include "platform/framework/ProcedureComponent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {

void ProcedureComponent::AddProcedure(std::unique_ptr<ProcedureBase> procedure) {
  if (m_kFsm) {
    Log::Error("[ProcedureComponent.AddProcedure] Procedures are already running.");
    return;
  }
  m_Pending.push_back(std::move(procedure));
}

ProcedureBase* ProcedureComponent::CurrentProcedure() const {
  return m_kFsm ? static_cast<ProcedureBase*>(m_kFsm->CurrentState()) : nullptr;
}

float ProcedureComponent::CurrentProcedureTime() const {
  return m_kFsm ? m_kFsm->CurrentStateTime() : 0;
}

bool ProcedureComponent::StartProcedures() {
  // A repeated call, such as Start after a manual start, succeeds without building a second
  // machine.
  if (m_kFsm) return true;
  if (m_pEntranceType == nullptr) {
    Log::Error("[ProcedureComponent] Entrance procedure is invalid.");
    return false;
  }
  std::vector<std::unique_ptr<FsmState<ProcedureComponent>>> states;
  // Moved one by one because a vector of ProcedureBase pointers doesn't convert to a vector of
  // state pointers.
  for (auto& p : m_Pending) states.push_back(std::move(p));
  m_Pending.clear();
  m_kFsm = std::make_unique<ProcedureFsm>("Procedure", this, std::move(states));
  // Without a world the entrance procedure is still entered, but nothing here steps it.
  if (World* world = GetWorld()) {
    m_kHook = world->OnPhase(FramePhase::Procedures, [this, world] {
      if (m_kFsm) m_kFsm->Update(world->clock().deltaTime(), world->clock().unscaledDeltaTime());
    });
  }
  return m_kFsm->Start(*m_pEntranceType);
}

void ProcedureComponent::Start() { StartProcedures(); }

void ProcedureComponent::Shutdown() {
  m_kHook.Reset();
  if (m_kFsm) m_kFsm->Shutdown();
}

void ProcedureComponent::OnDestroy() { Shutdown(); }

}  // namespace pf
