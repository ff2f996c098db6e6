/*
 * Registers the light type with its culling mask as a named field.
 */
#include "foundation/subscenes/Light.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void Light::RegisterType() { pf::ComponentFields::Register<Light>("Light").Field("cullingMask", &Light::cullingMask); }

}  // namespace hm
