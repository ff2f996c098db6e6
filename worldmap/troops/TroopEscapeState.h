#pragma once
// The retreat of a beaten troop along its cell list, paced by the whole march (the route's
// start time to the status's end time over its distance); the record's pose is not written
// back.
#include "worldmap/troops/TroopMarchState.h"

namespace hm {

class TroopEscapeState : public TroopMarchState {
 public:
  void OnMapSelectTroop(TroopFsm& fsm, bool isselectme) override;

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;
};

}  // namespace hm
