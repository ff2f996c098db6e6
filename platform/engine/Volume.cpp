/*
 * Reads a volume's settings from prefab data and gives the volume a private profile when code asks
 * to change it.
 */
#include "platform/engine/Volume.h"

#include "platform/assets/ComponentFields.h"

namespace pf {

void Volume::RegisterType() {
  ComponentFields::Register<Volume>("Volume")
      .Field("isGlobal", &Volume::isGlobal)
      .Field("weight", &Volume::weight)
      .Field("priority", &Volume::priority)
      .Field("profile", &Volume::sharedProfile, [](Volume& vol, const nlohmann::json& v, const PrefabContext& ctx) {
        if (v.is_null()) {
          vol.sharedProfile.reset();
          return true;
        }
        std::shared_ptr<VolumeProfile> p;
        if (v.is_string()) p = VolumeProfile::Load(v.get<std::string>());
        else if (v.is_object()) p = VolumeProfile::FromJson(v, ctx.source);
        // A failed load or another JSON type leaves the previous profile in place.
        if (!p) return false;
        vol.sharedProfile = std::move(p);
        return true;
      });
}

VolumeProfile* Volume::profile() {
  // The owner id tells a private copy from a shared profile. If another volume is handed this
  // copy, the ids differ and it makes its own.
  if (!sharedProfile || sharedProfile->instanceOwner != GetInstanceID()) {
    sharedProfile = sharedProfile ? std::make_shared<VolumeProfile>(*sharedProfile) : std::make_shared<VolumeProfile>();
    sharedProfile->instanceOwner = GetInstanceID();
  }
  return sharedProfile.get();
}

}  // namespace pf
