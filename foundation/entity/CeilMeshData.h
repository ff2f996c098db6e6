/*
 * Holds what an outline mesh over hex cells is built from: the cell centres, one colour and the
 * owner's id.
 */
#pragma once
// Hex-cell outline mesh.
#include <utility>
#include <vector>

#include "foundation/entity/EntityData.h"

namespace hm {

class CeilMeshData : public EntityData {
 public:
  CeilMeshData() = default;
  // No position is passed, so the inherited one keeps its default.
  CeilMeshData(int entityId, pf::Color color, int owner, std::vector<pf::Vec3> centers)
      : EntityData(entityId), m_Color(color), Centers(std::move(centers)), OwnerId(owner) {}

  void Clear() override {
    EntityData::Clear();
    m_Color = pf::Color{};
    Centers.clear();
    OwnerId = 0;
  }

  pf::Color m_Color{};
  std::vector<pf::Vec3> Centers;
  int OwnerId = 0;
};

}  // namespace hm
