#pragma once
// The capture of a cell: "occupying" at entry, "occupied" on every frame from the hero's lead
// time before the end, and a linger of Interval[14] seconds of real time once the troop stopped.
#include <cstdint>

#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopCaptureState : public TroopState {
 public:
  // The lead before the end, milliseconds, until a hero row gives one.
  static constexpr int64_t kDefaultOccupyTime = 2000;

  int64_t CaptureEnd() const { return endTime; }
  int64_t Occupytime() const { return OccupyTime; }

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;

 private:
  // Real time at which a stopped troop started lingering; -1 until it stops.
  double lastMoveTime = -1;
  // Server milliseconds at which the capture completes.
  int64_t endTime = 0;
  int64_t OccupyTime = kDefaultOccupyTime;
};

}  // namespace hm
