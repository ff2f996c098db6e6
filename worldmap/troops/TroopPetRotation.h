#pragma once
// Pet placement by heading, on the troop template: rows [troop yaw, pet arc angle, pet
// distance] (degrees, degrees, world units). Prefab type "TroopPetRotation"; an empty table keeps
// the pet's default placement.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hm {

class TroopPetRotation : public pf::Component {
 public:
  std::vector<pf::Vec3> RotationData;

  static void RegisterType();
};

}  // namespace hm
