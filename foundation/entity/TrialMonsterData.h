/*
 * Carries what one trial monster is shown with: its ids, arm type, scale and pose. The constructor
 * fills the record, and after that only Clear changes the members declared here.
 */
#pragma once
// A monster of the trial scene; EntityId repeats the id.
#include "foundation/entity/EntityData.h"

namespace hm {

class TrialMonsterData : public EntityData {
 public:
  TrialMonsterData() = default;
  TrialMonsterData(int entityId, int id, int tiledId, int armType, pf::Vec3 position, pf::Quat rotation,
                   pf::Vec3 scale)
      : EntityData(entityId), monsterId(id), entityId(entityId), tiledId(tiledId), scale(scale), armType(armType) {
    // Position and rotation are members of the base class, so the initialiser list cannot set
    // them.
    m_Position = position;
    m_Rotation = rotation;
  }

  int MonsterId() const { return monsterId; }
  int EntityId() const { return entityId; }
  int TiledId() const { return tiledId; }
  pf::Vec3 Scale() const { return scale; }
  int ArmType() const { return armType; }

  void Clear() override {
    EntityData::Clear();
    monsterId = 0;
    entityId = 0;
    tiledId = 0;
    // A cleared record has zero scale, not unit scale.
    scale = pf::Vec3::zero();
    armType = 0;
  }

 private:
  int monsterId = 0;
  int entityId = 0;
  int tiledId = 0;
  pf::Vec3 scale{};
  int armType = 0;
};

}  // namespace hm
