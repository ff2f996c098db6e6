#pragma once
// The phase service: owns the one procedure machine. Add the procedures, name the entrance
// procedure, and the machine starts in it when the component starts; it is stepped in the
// world's Procedures phase with the scaled and the real frame time.
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/ProcedureBase.h"

namespace pf {

class ProcedureComponent : public FrameworkComponent {
 public:
  ProcedureComponent() { RegisterAs(this); }

  // Before start: adds a procedure (one per type).
  void AddProcedure(std::unique_ptr<ProcedureBase> procedure);
  template <typename TProcedure>
  void SetEntranceProcedure() {
    m_pEntranceType = &typeid(TProcedure);
  }

  ProcedureBase* CurrentProcedure() const;
  float CurrentProcedureTime() const;
  template <typename TProcedure>
  bool HasProcedure() const {
    return m_kFsm && m_kFsm->HasState<TProcedure>();
  }
  template <typename TProcedure>
  TProcedure* GetProcedure() const {
    return m_kFsm ? m_kFsm->GetState<TProcedure>() : nullptr;
  }
  // The machine itself (for ChangeState and the data store); null before start.
  ProcedureFsm* Fsm() const { return m_kFsm.get(); }

  // Creates the machine with the added procedures and enters the entrance procedure.
  // Runs from Start; returns false (logged) without an entrance procedure.
  bool StartProcedures();
  // Leaves the current procedure (isShutdown true) and destroys every procedure.
  void Shutdown();

  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<std::unique_ptr<ProcedureBase>> m_Pending;
  const std::type_info* m_pEntranceType = nullptr;
  std::unique_ptr<ProcedureFsm> m_kFsm;
  PhaseHook m_kHook;
};

}  // namespace pf
