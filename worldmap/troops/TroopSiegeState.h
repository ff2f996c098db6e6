#pragma once
// The siege of a building: the troop on its cell facing the building's centre, the siege trigger
// by the building's template and the fire effect while the status is a siege.
#include <string_view>

#include "worldmap/troops/TroopState.h"

namespace hm {

class TroopSiegeState : public TroopState {
 public:
  static constexpr std::string_view kFireEffect = "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Build_Fire";
  // Distance of the fire effect ahead of a troop outside the siege2 buildings.
  static constexpr float kFireAhead = 5.0f;

  // The fire effect's entity id (below 0 while shown), 0 without one.
  int Effectid() const { return effectid; }
  // Building templates whose siege is "siege2" with the fire on the cell.
  static bool IsSiege2(int tid);

 protected:
  void OnInit(TroopFsm& fsm) override;
  void OnEnter(TroopFsm& fsm) override;
  void OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(TroopFsm& fsm, bool isShutdown) override;
  void OnDestroy(TroopFsm& fsm) override;

 private:
  double lastMoveTime = 0;
  int effectid = 0;
};

}  // namespace hm
