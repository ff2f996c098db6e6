#pragma once
// One mesh piece of a mountain range, placed under the range by its record.
#include <memory>
#include <vector>

#include "foundation/entity/Entity.h"
#include "foundation/entity/MountainMeshData.h"
#include "platform/core/Ref.h"

namespace pf {
class MeshFilter;
class MeshRenderer;
}  // namespace pf

namespace hm {

class MountainMeshLogic : public Entity {
 public:
  std::shared_ptr<MountainMeshData> m_range;
  pf::Ref<pf::MeshRenderer> meshRenderer;
  pf::Ref<pf::MeshFilter> meshFilter;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  // Attaches under the range and applies the record: local pose, material, sorting order
  // -trunc(x + z * 10), sorting layer, and the second UV set from the mesh's world vertices
  // (written into this piece's own mesh).
  void Reset();
  static std::vector<pf::Vec2> GetVerticesUV2(const std::vector<pf::Vec3>& points);
};

}  // namespace hm
