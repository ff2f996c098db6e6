/*
 * Moves a banner to its record's position at each show, and leaves it unplaced when the record is
 * missing or of another type.
 */
#include "worldmap/cells/FlagLogic.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hm {

void FlagLogic::OnShow(const std::any& userData) {
  data.reset();
  ParkedEntity::OnShow(userData);
  if (!entityData) return;
  data = std::dynamic_pointer_cast<FlagData>(entityData);
  if (!data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  if (pf::Transform* t = transform()) t->SetPosition(data->TiledPossition());
}

}  // namespace hm
