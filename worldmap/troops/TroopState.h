#pragma once
// Base of the troop's states: the framework state of a TroopLogic, plus the selection hook
// that the troop calls on the marching states.
#include "platform/framework/Fsm.h"
#include "platform/framework/FsmState.h"

namespace hm {

class TroopLogic;

using TroopFsm = pf::Fsm<TroopLogic>;

class TroopState : public pf::FsmState<TroopLogic> {
 public:
  // The troop selection changed while this state is current; isselectme: it is this troop.
  virtual void OnMapSelectTroop(TroopFsm& fsm, bool isselectme) { (void)fsm, (void)isselectme; }
};

}  // namespace hm
