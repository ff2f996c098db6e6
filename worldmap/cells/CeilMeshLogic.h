#pragma once
// A filled, outlined polygon through the record's corners, built by ear clipping on a circular
// list, in the record's colour with its outline in the same colour at full alpha. Sorting layer
// "Line", 32-bit indices; the mesh is cleared when the entity hides (which deactivates it, the
// entity service's default). Fewer than three corners show an empty mesh.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/entity/CeilMeshData.h"
#include "foundation/entity/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "worldmap/cells/AreaMesh.h"

namespace pf {
class MeshFilter;
class MeshRenderer;
class Outline;
}  // namespace pf

namespace hm {

class CeilMeshLogic : public Entity {
 public:
  static constexpr const std::array<pf::Vec3, 6>& CeilVert = AreaMesh::CeilVert;
  static constexpr pf::Vec3 constPosition{0, 0, 0};

  pf::Ref<pf::MeshFilter> meshFilter;
  pf::Ref<pf::MeshRenderer> meshRenderer;
  // The node's outline effect.
  pf::Ref<pf::Outline> outline;
  pf::Color outlinecolor = pf::Color::black();

  const std::shared_ptr<CeilMeshData>& m_data() const { return m_kData; }

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  // Ear clipping by turning direction only: right for convex outlines listed clockwise seen
  // from above. Appends three corner indices per triangle; returns the steps taken (at most
  // n * n). Fewer than three corners give no triangles.
  static int64_t GenericTriangulate(const std::vector<pf::Vec3>& nodes, std::vector<int>& triangles);
  // True when the angle at two between one and three is within 1 degree of 180.
  static bool sameQrienta(pf::Vec3 one, pf::Vec3 two, pf::Vec3 three);

 private:
  std::shared_ptr<CeilMeshData> m_kData;
};

}  // namespace hm
