#pragma once
// An element pet inside a troop, with the animation it plays.
#include "foundation/entity/TroopModelData.h"

namespace hm {

class TroopPetData : public TroopModelData {
 public:
  using TroopModelData::TroopModelData;
};

}  // namespace hm
