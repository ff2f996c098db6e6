#pragma once
// The battle scene; the battle itself is played by the Lua battle player.
#include "link/procedure/ProcedureBase.h"

namespace hm {

class ProcedureBattle : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureBattle"; }

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;

 private:
  pf::ProcedureOwner* procedureOwner = nullptr;
};

}  // namespace hm
