#pragma once
// A tower projectile flying under a parent node.
#include "foundation/entity/FlyingEffectData.h"

namespace hm {

class TowerBulletData : public FlyingEffectData {
 public:
  using FlyingEffectData::FlyingEffectData;
};

}  // namespace hm
