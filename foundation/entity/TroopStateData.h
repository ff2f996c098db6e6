/*
 * Carries a result value and an end time for the marker over a troop, both set by the constructor
 * and read-only until Clear. The offset is public and can be changed at any time.
 */
#pragma once
// The battle-state marker over a troop.
#include "foundation/entity/EntityData.h"

namespace hm {

class TroopStateData : public EntityData {
 public:
  TroopStateData() = default;
  TroopStateData(int entityId, int iswin, float endtime) : EntityData(entityId), iswin(iswin), endtime(endtime) {}

  int Iswin() const { return iswin; }
  float EndTime() const { return endtime; }

  void Clear() override {
    EntityData::Clear();
    iswin = 0;
    endtime = 0;
    offsetPosition = pf::Vec3::zero();
  }

  pf::Vec3 offsetPosition{};

 private:
  int iswin = 0;
  float endtime = 0;
};

}  // namespace hm
