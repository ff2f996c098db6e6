#pragma once
// The siege of a building.
#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopSiegeState : public TroopState {

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;
};

}  // namespace hm
