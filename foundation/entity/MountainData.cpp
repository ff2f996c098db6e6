#include "foundation/entity/MountainData.h"

#include "foundation/entity/TiledFacts.h"

namespace hm {

MountainData::MountainData(int entityId, Tiled* tiled) : EntityData(entityId), tiled(tiled) {
  if (tiled == nullptr) return;
  pos = tiled_facts::PosOf(*tiled);
  tiledId = tiled_facts::IdOf(*tiled);
  m_Position = tiled_facts::PositionOf(*tiled);
}

void MountainData::Clear() {
  EntityData::Clear();
  pos.clear();
  tiledId = -1;
  tiled.Reset();
}

}  // namespace hm
