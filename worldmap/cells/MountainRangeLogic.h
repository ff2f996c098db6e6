#pragma once
// A mountain range: a chain of mesh pieces laid along an open Catmull-Rom curve through the
// range's nodes. Shown while the detail level "mountainshowtype" is 1 or less and scaled to
// zero above it (the node stays active). Pieces are entities of their own, attached under
// the range; their records are kept and refilled when the chain is built again while shown.
#include <memory>
#include <vector>

#include "foundation/entity/Entity.h"
#include "foundation/entity/MountainMeshData.h"
#include "foundation/entity/MountainRangeData.h"
#include "foundation/entity/MountainRangeNode.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class Material;
class Object;
}  // namespace pf

namespace hm {

class RangeData;

class MountainRangeLogic : public Entity {
 public:
  static constexpr const char* kMeshAsset = "Assets/GameMain/Entities/mountain/MountainMesh";

  std::shared_ptr<MountainRangeData> m_data;
  pf::Ref<RangeData> m_range;
  std::vector<std::shared_ptr<MountainMeshData>> m_meshobjs;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  // The detail level shows 3D mountains instead of the range.
  bool showMountain3D() const;
  // The node scaled one while the range is shown, zero otherwise.
  void ApplyVisibility();
  // The sampled curve through the nodes (m_range's mSmooth samples per segment, at least 1);
  // each sample takes the width of its segment's first node. Empty without a segment.
  std::vector<MountainRangeNode> CalculateCurve(const std::vector<MountainRangeNode>& nodes, bool closed) const;
  // Chooses the piece nodes along the curve of the record's nodes, replaces the record's nodes
  // by them and shows (or refills) one piece per node.
  void BuildChain();
  // ((x + 250) / 6500, (z + 697) / 6500) of each point.
  static std::vector<pf::Vec2> GetVerticesUV2(const std::vector<pf::Vec3>& points);
  // The shared material of m_range that is the given object; null when it is not one.
  std::shared_ptr<pf::Material> SharedMaterial(const pf::Object* material) const;

 private:
  void HidePieces();
  pf::EventSubscription m_kDistance;
};

}  // namespace hm
