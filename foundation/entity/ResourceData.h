#pragma once
// A resource cell model; its map position, cell id and position come from the cell.
#include <string>
#include <vector>

#include "foundation/entity/EntityData.h"
#include "foundation/records/TiledRecord.h"
#include "platform/core/Ref.h"

namespace hm {

class ResourceData : public EntityData {
 public:
  ResourceData() = default;
  ResourceData(int entityId, TiledRecord* tiled, std::string path);

  const std::vector<int>& Pos() const { return pos; }
  int TiledId() const { return tiledId; }
  const std::string& ModelPath() const { return modelPath; }
  TiledRecord* GetTiled() const { return tiled.Get(); }

  void Clear() override;

 private:
  std::vector<int> pos;
  int tiledId = -1;
  std::string modelPath;
  pf::Ref<TiledRecord> tiled;
};

}  // namespace hm
