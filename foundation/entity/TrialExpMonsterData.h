#pragma once
// A roaming experience monster of the trial scene; EntityId repeats the id.
#include "foundation/entity/EntityData.h"

namespace hm {

// State of an experience monster; its members belong to the trial mode.
enum class TrialExpMonsterStatus : int;

class TrialExpMonsterData : public EntityData {
 public:
  TrialExpMonsterData() = default;
  TrialExpMonsterData(int entityId, int monsterID, int level, int type, pf::Vec3 position, pf::Quat rotation,
                      pf::Vec3 scale)
      : EntityData(entityId), monsterID(monsterID), level(level), type(type), entityId(entityId), scale(scale) {
    m_Position = position;
    m_Rotation = rotation;
  }

  int MonsterId() const { return monsterID; }
  int Level() const { return level; }
  int Type() const { return type; }
  int EntityId() const { return entityId; }
  TrialExpMonsterStatus State() const { return state; }
  void SetState(TrialExpMonsterStatus value) { state = value; }
  pf::Vec3 Scale() const { return scale; }

  void Clear() override {
    EntityData::Clear();
    monsterID = 0;
    level = 0;
    type = 0;
    entityId = 0;
    state = TrialExpMonsterStatus{};
    scale = pf::Vec3::zero();
  }

 private:
  int monsterID = 0;
  int level = 0;
  int type = 0;
  int entityId = 0;
  TrialExpMonsterStatus state{};
  pf::Vec3 scale{};
};

}  // namespace hm
