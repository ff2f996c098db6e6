/*
 * Holds the points of a territory mesh; the constructor moves its by-value argument in, so a
 * caller can hand over a long list without copying it.
 */
#pragma once
// Territory mesh.
#include <utility>
#include <vector>

#include "foundation/entity/EntityData.h"

namespace hm {

class AreaMeshData : public EntityData {
 public:
  AreaMeshData() = default;
  AreaMeshData(int entityId, std::vector<pf::Vec3> points) : EntityData(entityId), Points(std::move(points)) {}

  void Clear() override {
    EntityData::Clear();
    Points.clear();
  }

  std::vector<pf::Vec3> Points;
};

}  // namespace hm
