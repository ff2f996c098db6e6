#include "foundation/entity/ResourceData.h"

#include <utility>

#include "foundation/entity/TiledFacts.h"

namespace hm {

ResourceData::ResourceData(int entityId, Tiled* tiled, std::string path)
    : EntityData(entityId), modelPath(std::move(path)), tiled(tiled) {
  if (tiled == nullptr) return;
  pos = tiled_facts::PosOf(*tiled);
  tiledId = tiled_facts::IdOf(*tiled);
  m_Position = tiled_facts::PositionOf(*tiled);
}

void ResourceData::Clear() {
  EntityData::Clear();
  pos.clear();
  tiledId = -1;
  modelPath.clear();
  tiled.Reset();
}

}  // namespace hm
