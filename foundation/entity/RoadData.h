#pragma once
// A road ribbon through its nodes; the position stays zero.
#include <utility>
#include <vector>

#include "foundation/entity/EntityData.h"

namespace hm {

class RoadData : public EntityData {
 public:
  RoadData() = default;
  RoadData(int entityId, std::vector<pf::Vec3> nodes) : EntityData(entityId), roadnode(std::move(nodes)) {}

  const std::vector<pf::Vec3>& RoadNode() const { return roadnode; }

  void Clear() override {
    EntityData::Clear();
    roadnode.clear();
  }

 private:
  std::vector<pf::Vec3> roadnode;
};

}  // namespace hm
