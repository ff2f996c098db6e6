/*
 * Registers the component type by name and binds its table field to the member.
 */
#include "worldmap/troops/TroopPetRotation.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void TroopPetRotation::RegisterType() {
  pf::ComponentFields::Register<TroopPetRotation>("TroopPetRotation")
      .Field("RotationData", &TroopPetRotation::RotationData);
}

}  // namespace hm
