#pragma once
// A building of the trial scene; EntityId repeats the id.
#include "foundation/entity/EntityData.h"

namespace hm {

class TrialBuildingData : public EntityData {
 public:
  TrialBuildingData() = default;
  TrialBuildingData(int entityId, int tiledId, pf::Vec3 position, pf::Quat rotation)
      : EntityData(entityId), entityId(entityId), tiledId(tiledId) {
    m_Position = position;
    m_Rotation = rotation;
  }

  int EntityId() const { return entityId; }
  int TiledId() const { return tiledId; }

  void Clear() override {
    EntityData::Clear();
    entityId = 0;
    tiledId = 0;
  }

 private:
  int entityId = 0;
  int tiledId = 0;
};

}  // namespace hm
