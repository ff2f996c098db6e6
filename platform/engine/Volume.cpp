#include "platform/engine/Volume.h"

namespace pf {

VolumeProfile* Volume::profile() {
  if (!sharedProfile || sharedProfile->instanceOwner != GetInstanceID()) {
    sharedProfile = sharedProfile ? std::make_shared<VolumeProfile>(*sharedProfile) : std::make_shared<VolumeProfile>();
    sharedProfile->instanceOwner = GetInstanceID();
  }
  return sharedProfile.get();
}

}  // namespace pf
