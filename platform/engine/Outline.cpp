/*
 * Registers the outline component so that prefabs can set its colour.
 */
#include "platform/engine/Outline.h"

#include "platform/assets/ComponentFields.h"

namespace pf {

void Outline::RegisterType() { ComponentFields::Register<Outline>("Outline").Field("color", &Outline::color); }

}  // namespace pf
