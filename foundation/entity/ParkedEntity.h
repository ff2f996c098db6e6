#pragma once
// Entity whose node is parked instead of deactivated when the entity service hides it: the
// node stays active at GameDef::HidePosition, so its children and renderers keep their state
// and a later show only moves it back. Being made visible does nothing of its own (OnShow
// places the node at the record's pose).
#include "foundation/entity/Entity.h"

namespace hm {

class ParkedEntity : public Entity {
 protected:
  void InternalSetVisible(bool visible) override;
};

}  // namespace hm
