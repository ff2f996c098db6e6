/*
 * Runs the entry steps shared by the phases: framework first, then the log line, then the observer
 * if one is set.
 */
#include "link/procedure/ProcedureBase.h"

#include "platform/core/Log.h"

namespace hm {
namespace {
// Built on first use, so setting it during static initialisation works too.
ProcedureBase::EnterObserver& Observer() {
  static ProcedureBase::EnterObserver observer;
  return observer;
}
}  // namespace

void ProcedureBase::SetEnterObserver(EnterObserver observer) { Observer() = std::move(observer); }

void ProcedureBase::OnEnter(pf::ProcedureOwner& procedureOwner) {
  pf::ProcedureBase::OnEnter(procedureOwner);
  pf::Log::Info(pf::Cat("[ProcedureBase.OnEnter] ", Name()));
  if (Observer()) Observer()(Name());
}

}  // namespace hm
