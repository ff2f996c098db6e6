#pragma once
// Display-model logic of hero and element pet show models; the 3D scenes give it its behaviour.
#include "foundation/entity/Entity.h"

namespace hm {

class RD_Model : public Entity {};

}  // namespace hm
