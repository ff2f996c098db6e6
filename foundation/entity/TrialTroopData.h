/*
 * Keeps a copy of a trial troop record beside the model path derived from its first hero. Clear
 * resets both together, so a reused object cannot return the previous troop's model.
 */
#pragma once
// The troop of the trial scene and its leader's model.
#include <string>

#include "foundation/entity/EntityData.h"
#include "foundation/records/TrialTroop.h"

namespace hm {

class TrialTroopData : public EntityData {
 public:
  TrialTroopData() = default;
  TrialTroopData(int entityId, pf::Vec3 position, const TrialTroop& troop) : EntityData(entityId), troop(troop) {
    m_Position = position;
  }

  const TrialTroop& TroopInfo() const { return troop; }
  int Status() const { return troop.status; }
  int64_t Gid() const { return troop.guid; }

  // Changes the id alone; record and cached path stay.
  void ResetEntityId();
  void ClearEntityId();
  std::string GetModelPath() override;
  void Clear() override;

 private:
  TrialTroop troop{};
  std::string modelPath;
};

}  // namespace hm
