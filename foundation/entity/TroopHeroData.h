#pragma once
// A hero model inside a troop, with the animation it plays.
#include "foundation/entity/TroopModelData.h"

namespace hm {

class TroopHeroData : public TroopModelData {
 public:
  using TroopModelData::TroopModelData;
};

}  // namespace hm
