#pragma once
// Base of the game's phases: a state of the one procedure machine. Override OnInit, OnEnter,
// OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds), OnLeave(procedureOwner,
// isShutdown) and OnDestroy; change phase with ChangeState<TProcedure>(procedureOwner).
#include "platform/framework/Fsm.h"

namespace pf {

class ProcedureComponent;
using ProcedureFsm = Fsm<ProcedureComponent>;
using ProcedureOwner = ProcedureFsm;

class ProcedureBase : public FsmState<ProcedureComponent> {};

}  // namespace pf
