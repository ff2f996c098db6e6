/*
 * Gives a trial troop its client id and finds the scene model of its first hero. The path is kept
 * after a successful lookup until one of the two clear methods empties it.
 */
#include "foundation/entity/TrialTroopData.h"

#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/HeroConfigSource.h"
#include "foundation/entry/GameEntry.h"

namespace hm {

void TrialTroopData::ResetEntityId() { m_Id = EntityExtension::GenerateSerialId(GameEntry::Entity()); }

void TrialTroopData::ClearEntityId() {
  m_Id = 0;
  modelPath.clear();
}

std::string TrialTroopData::GetModelPath() {
  if (!modelPath.empty()) return modelPath;
  if (!troop.heros || troop.heros->empty() || !troop.heros->front()) return modelPath;
  HeroConfig row = HeroConfigSource::Get(troop.heros->front()->tid);
  // A missing row caches nothing, so the next call looks again.
  if (row.id > 0) modelPath = row.sceneModel;
  return modelPath;
}

void TrialTroopData::Clear() {
  EntityData::Clear();
  troop = TrialTroop{};
  modelPath.clear();
}

}  // namespace hm
