#pragma once
// The open argument of the troop dispatch screen: the target cell, the map action and the
// defending team, and the fields of a scripted tutorial fight (all 0 outside one). The cell is
// held by handle: it reads null once the map has destroyed it.
#include <cstdint>

#include "foundation/records/BuildingOperate.h"
#include "foundation/records/TiledRecord.h"
#include "foundation/records/TutorialFightIndex.h"
#include "platform/core/Ref.h"

namespace hm {

class TroopSendData {
 public:
  TroopSendData(TiledRecord* tiled, BuildingOperate operate, int32_t teamId)
      : m_Tiled(tiled), m_Operate(operate), TeamId(teamId) {}

  pf::Ref<TiledRecord> m_Tiled;
  BuildingOperate m_Operate;
  // Row id of the "teams" table for KillMonster; 0 otherwise.
  int32_t TeamId = 0;
  TutorialFightIndex tutorialFightIndex = TutorialFightIndex::None;
  // Row id of the "monsters" table, read only for the Monster fight.
  int32_t tutorialMonsterId = 0;
  // Element of the scripted troop; below 1 the selected troop's own is used.
  int32_t tutorialTroopArm = 0;
  // March seconds shown during the fight.
  int32_t tutorialDuration = 0;
};

}  // namespace hm
