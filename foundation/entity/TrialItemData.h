#pragma once
// A pick-up of the trial scene; EntityId repeats the id.
#include "foundation/entity/EntityData.h"

namespace hm {

class TrialItemData : public EntityData {
 public:
  TrialItemData() = default;
  TrialItemData(int entityId, int itemId, pf::Vec3 position) : EntityData(entityId), itemId(itemId), entityId(entityId) {
    m_Position = position;
  }

  int ItemId() const { return itemId; }
  int EntityId() const { return entityId; }

  void Clear() override {
    EntityData::Clear();
    itemId = 0;
    entityId = 0;
  }

 private:
  int itemId = 0;
  int entityId = 0;
};

}  // namespace hm
