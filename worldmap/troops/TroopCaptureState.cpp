/*
 * Shows the capture of a cell in two phases, occupying and then occupied, the switch being timed
 * by server milliseconds against the capture's end. The linger after a stop runs on real time
 * instead. Whatever ends the capture, the idle state chooses what follows.
 */
#include "worldmap/troops/TroopCaptureState.h"

#include <cmath>
#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/HeroConfigSource.h"
#include "platform/core/Transform.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

void TroopCaptureState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopCaptureState::OnEnter(TroopFsm& fsm) {
  lastMoveTime = -1;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr || !owner->TroopInfo()) return;
  const TroopData& info = *owner->TroopInfo();
  const Troop& troop = info.TroopInfo();
  if (troop.heros && !troop.heros->empty() && troop.heros->front()) {
    const HeroConfig row = HeroConfigSource::Get(troop.heros->front()->tid);
    // Seconds become whole milliseconds: 1.5 gives 1500. A row without a positive id or with a
    // non-finite time leaves the lead as it was.
    const double lead = std::trunc(static_cast<double>(row.OccupiedActPlayTime) * 1000.0);
    if (row.id > 0 && std::isfinite(lead)) OccupyTime = static_cast<int64_t>(lead);
  }
  owner->transform()->SetLocalPosition(info.Position());
  owner->SetAnimator(std::string(GameDef::MapOccupying));
  if (const std::optional<int64_t> end = TroopState::EndTime(troop)) endTime = *end;
}

void TroopCaptureState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  // With a lead of 2000 and an end at 10000, this holds from server time 8000 on, and also after
  // the end, when the difference is negative.
  if (endTime - ServerMilliseconds() <= OccupyTime) owner->SetAnimator(std::string(GameDef::MapOccupied));
  const TroopStatus status = owner->Status();
  if (status == TroopStatus::Occupy) return;
  if (status == TroopStatus::Stop) {
    const double now = RealNow();
    // The first stopped frame only records the time; later frames measure the linger from it.
    if (lastMoveTime < 0) {
      lastMoveTime = now;
    } else if (now - lastMoveTime > GameDef::Interval[static_cast<size_t>(TroopStatus::Battle)]) {
      ChangeState<TroopIdleState>(fsm);
    }
    return;
  }
  ChangeState<TroopIdleState>(fsm);
}

void TroopCaptureState::OnLeave(TroopFsm& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }

void TroopCaptureState::OnDestroy(TroopFsm& fsm) { (void)fsm; }

}  // namespace hm
