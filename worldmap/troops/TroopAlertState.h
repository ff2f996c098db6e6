#pragma once
// A troop garrisoned on a cell: "alertidle", and "alert" each time more than kAlertSeconds
// whole server seconds passed since the entry or the last alert.
#include <cstdint>

#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopAlertState : public TroopState {
 public:
  static constexpr int64_t kAlertSeconds = 20;

  bool move = false;

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;

 private:
  // Whole server seconds of the entry or the last alert.
  int64_t m_lastPlayTime = 0;
};

}  // namespace hm
