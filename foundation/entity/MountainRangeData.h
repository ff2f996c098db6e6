/*
 * Owns the node list from which a mountain range is built; nodes are moved in and read back by
 * const reference.
 */
#pragma once
// A mountain range: its nodes; the position stays zero.
#include <utility>
#include <vector>

#include "foundation/entity/EntityData.h"
#include "foundation/entity/MountainRangeNode.h"

namespace hm {

class MountainRangeData : public EntityData {
 public:
  MountainRangeData() = default;
  MountainRangeData(int entityId, std::vector<MountainRangeNode> nodes)
      : EntityData(entityId), roadnode(std::move(nodes)) {}

  const std::vector<MountainRangeNode>& RangeNode() const { return roadnode; }
  // Replaces the whole list rather than adding to it, which ends the validity of iterators and
  // element references taken through RangeNode().
  void SetRangeNode(std::vector<MountainRangeNode> nodes) { roadnode = std::move(nodes); }

  void Clear() override {
    EntityData::Clear();
    roadnode.clear();
  }

 private:
  std::vector<MountainRangeNode> roadnode;
};

}  // namespace hm
