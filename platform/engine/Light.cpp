/*
 * Registers the light component and its loadable fields with ComponentFields.
 */
#include "platform/engine/Light.h"

#include "platform/assets/ComponentFields.h"

namespace pf {

void Light::RegisterType() {
  ComponentFields::Register<Light>("Light")
      .Field("enabled",
             [](Light& l, const nlohmann::json& v) {
               // Reads into a local first, so a bad value returns false without touching the
               // light's enabled state.
               bool on = true;
               if (!ComponentFields::Read(v, on)) return false;
               l.SetEnabled(on);
               return true;
             })
      .Field("cullingMask", &Light::cullingMask)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity);
}

}  // namespace pf
