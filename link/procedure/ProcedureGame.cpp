#include "link/procedure/ProcedureGame.h"

namespace hm {

void ProcedureGame::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  procedureOwner = &owner;
}

}  // namespace hm
