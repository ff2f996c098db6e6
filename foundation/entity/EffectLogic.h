#pragma once
// Entity logic of effects shown through EntityExtension; the world map gives it its behaviour.
#include "foundation/entity/Entity.h"

namespace hm {

class EffectLogic : public Entity {};

}  // namespace hm
