/*
 * Fills a resource record from its map cell and keeps the model path chosen by the caller.
 */
#include "foundation/entity/ResourceData.h"

#include <utility>

namespace hm {

// The path is stored even when the cell is null. It is read through ModelPath(); the inherited
// GetModelPath() does not return it.
ResourceData::ResourceData(int entityId, TiledRecord* tiled, std::string path)
    : EntityData(entityId), modelPath(std::move(path)), tiled(tiled) {
  if (tiled == nullptr) return;
  pos.assign(tiled->pos.begin(), tiled->pos.end());
  tiledId = tiled->id;
  m_Position = tiled->position;
}

void ResourceData::Clear() {
  EntityData::Clear();
  pos.clear();
  tiledId = -1;
  modelPath.clear();
  tiled.Reset();
}

}  // namespace hm
