#pragma once
// A fought battle on the troop's cell: "battle" for at least Interval[14] seconds of real time,
// standing at the record position plus its offset.
#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopBattleState : public TroopState {
 public:
  double LastMoveTime() const { return lastMoveTime; }

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;

 private:
  // Real time since start-up at entry.
  double lastMoveTime = 0;
};

}  // namespace hm
