/*
 * Copies a mountain cell's data into the record and also keeps a reference to the cell.
 */
#include "foundation/entity/MountainData.h"

namespace hm {

MountainData::MountainData(int entityId, TiledRecord* tiled) : EntityData(entityId), tiled(tiled) {
  // A null cell leaves pos empty and tiledId at -1.
  if (tiled == nullptr) return;
  pos.assign(tiled->pos.begin(), tiled->pos.end());
  tiledId = tiled->id;
  m_Position = tiled->position;
}

void MountainData::Clear() {
  EntityData::Clear();
  pos.clear();
  tiledId = -1;
  tiled.Reset();
}

}  // namespace hm
