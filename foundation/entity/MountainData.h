#pragma once
// A mountain cell; its map position, cell id and position come from the cell.
#include <vector>

#include "foundation/entity/EntityData.h"
#include "foundation/records/TiledRecord.h"
#include "platform/core/Ref.h"

namespace hm {

class MountainData : public EntityData {
 public:
  MountainData() = default;
  MountainData(int entityId, TiledRecord* tiled);

  const std::vector<int>& Pos() const { return pos; }
  int TiledId() const { return tiledId; }
  TiledRecord* GetTiled() const { return tiled.Get(); }

  void Clear() override;

 private:
  std::vector<int> pos;
  int tiledId = -1;
  pf::Ref<TiledRecord> tiled;
};

}  // namespace hm
