#pragma once
// The retreat of a beaten troop along its route.
#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopEscapeState : public TroopState {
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
