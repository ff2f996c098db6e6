/*
 * Registers scale as a prefab field of the canvas particle marker.
 */
#include "foundation/gfx/UIParticle.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void UIParticle::RegisterType() { pf::ComponentFields::Register<UIParticle>("UIParticle").Field("scale", &UIParticle::scale); }

}  // namespace hm
