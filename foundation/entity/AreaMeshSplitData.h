#pragma once
// Split territory outline over a set of cells.
#include <utility>
#include <vector>

#include "foundation/entity/EntityData.h"
#include "foundation/entity/LineLoopType.h"
#include "platform/core/Ref.h"

namespace hm {

class Tiled;  // the world map's cell

class AreaMeshSplitData : public EntityData {
 public:
  AreaMeshSplitData() = default;
  AreaMeshSplitData(int entityId, std::vector<pf::Ref<Tiled>> cells, LineLoopType loopType)
      : EntityData(entityId), TargetTileds(std::move(cells)), NeedLopp(loopType) {}

  void Clear() override {
    EntityData::Clear();
    TargetTileds.clear();
    NeedLopp = LineLoopType::None;
  }

  std::vector<pf::Ref<Tiled>> TargetTileds;
  LineLoopType NeedLopp = LineLoopType::None;
};

}  // namespace hm
