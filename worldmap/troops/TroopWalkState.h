#pragma once
// The march along the troop's route: one leg per cell ahead, paced so that the troop reaches the
// last cell at the status's end time, with the straight line to its target (the whole route
// while the troop is selected).
#include "platform/core/Ref.h"
#include "worldmap/troops/MarchLine.h"
#include "worldmap/troops/TroopMarchState.h"

namespace hm {

class Tiled;

class TroopWalkState : public TroopMarchState {
 public:
  void OnMapSelectTroop(TroopFsm& fsm, bool isselectme) override;

  Tiled* Targetcenter() const { return targetcenter.Get(); }

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;

 private:
  // The straight line from the node to targetcenter.
  void DrawStraight(TroopLogic& owner);

  pf::Ref<Tiled> targetcenter;
  // [targetcenter], kept so that the per-frame redraw allocates nothing.
  MarchLine::CellRefs target;
  // The record's cell-list replacement count at entry.
  int routeReplacements = 0;
  // The cells the selected line shows (the route from its starting cell).
  TroopData::Route shown;
};

}  // namespace hm
