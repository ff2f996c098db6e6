#pragma once
// One mesh of filled hexagons, one per cell centre of the record, rebuilt at every show (so
// its mesh is marked dynamic). Parked when hidden.
#include <array>
#include <memory>

#include "foundation/entity/AreaMeshData.h"
#include "foundation/entity/ParkedEntity.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class MeshFilter;
class MeshRenderer;
}  // namespace pf

namespace hm {

class AreaMesh : public ParkedEntity {
 public:
  // Corners of a cell's hexagon around its centre (corner to +z, 5 wide, 5.7735 tall),
  // clockwise seen from above.
  static constexpr std::array<pf::Vec3, 6> CeilVert = {
      pf::Vec3{0, 0, 2.88675f},     pf::Vec3{2.5f, 0, 1.443375f},   pf::Vec3{2.5f, 0, -1.443375f},
      pf::Vec3{0, 0, -2.88675f},    pf::Vec3{-2.5f, 0, -1.443375f}, pf::Vec3{-2.5f, 0, 1.443375f}};
  static constexpr pf::Vec3 constPosition{0, 0, 0};

  std::shared_ptr<AreaMeshData> _lineData;
  pf::Ref<pf::MeshFilter> meshFilter;
  pf::Ref<pf::MeshRenderer> meshRenderer;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;

  // Six vertices and four triangles per point of the record, the node at constPosition.
  void RefreshMesh();
};

}  // namespace hm
