#pragma once
// An experience orb flying to the trial troop.
#include "foundation/entity/FlyingEffectData.h"

namespace hm {

class TrialExpData : public FlyingEffectData {
 public:
  using FlyingEffectData::FlyingEffectData;
};

}  // namespace hm
