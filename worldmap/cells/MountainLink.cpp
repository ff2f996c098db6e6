/*
 * Registers the component's prefab type and binds its preset list to a field name.
 */
#include "worldmap/cells/MountainLink.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void MountainLink::RegisterType() {
  pf::ComponentFields::Register<MountainLink>("MountainLink").Field("MountainPreset", &MountainLink::MountainPreset);
}

}  // namespace hm
