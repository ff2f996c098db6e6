/*
 * Places one mesh piece under its mountain range and fits its look to the piece's record. OnShow
 * takes the record and calls Reset; the range calls Reset again after it refills the record of a
 * piece already shown. The record also leads to the parent range, which supplies the shared
 * material.
 */
#include "worldmap/cells/MountainMeshLogic.h"

#include <cmath>

#include "foundation/entry/GameEntry.h"
#include "platform/core/Node.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/MountainRangeLogic.h"
#include "worldmap/model/GroundLink.h"

namespace hm {

void MountainMeshLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (node() == nullptr) return;
  meshRenderer = pf::Ref<pf::MeshRenderer>(node()->GetComponentInChildren<pf::MeshRenderer>(true));
  meshFilter = pf::Ref<pf::MeshFilter>(node()->GetComponentInChildren<pf::MeshFilter>(true));
}

void MountainMeshLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  m_range = std::dynamic_pointer_cast<MountainMeshData>(entityData);
  Reset();
}

void MountainMeshLogic::OnHide(bool isShutdown, const std::any& userData) {
  // The link to the range made in Reset is undone while the entity still exists, ahead of the base
  // class's hide.
  if (pf::EntityComponent* entities = GameEntry::Entity(); entities != nullptr && entities->HasEntity(Id()))
    entities->DetachEntity(Id());
  Entity::OnHide(isShutdown, userData);
}

void MountainMeshLogic::Reset() {
  if (!m_range || transform() == nullptr) return;
  MountainRangeLogic* parent = m_range->ParentLogic();
  pf::EntityComponent* entities = GameEntry::Entity();
  // Attached before the pose is set, because the record's position, rotation and scale are local
  // to the range.
  if (parent != nullptr && entities != nullptr) entities->AttachEntity(Id(), parent->Id());

  pf::Transform* t = transform();
  t->SetLocalPosition(m_range->localPosition);
  t->SetLocalRotation(m_range->localRotation);
  t->SetLocalScale(m_range->localScale);
  if (pf::MeshRenderer* renderer = meshRenderer.Get()) {
    if (parent != nullptr) {
      // A material the range does not own comes back null, and the renderer then keeps the one it
      // has.
      if (auto material = parent->SharedMaterial(m_range->material.Get())) renderer->SetSharedMaterial(material);
    }
    // z weighs ten times as much as x: at x 12.5 and z 3 the sum is 42.5, cut to 42, so the order
    // is -42.
    renderer->sortingOrder = -static_cast<int>(std::trunc(m_range->localPosition.x + m_range->localPosition.z * 10));
    renderer->SetSortingLayerName(m_range->sortingLayerName);
  }
  if (pf::MeshFilter* filter = meshFilter.Get(); filter != nullptr && filter->sharedMesh) {
    pf::Mesh* mesh = filter->mesh();
    std::vector<pf::Vec3> world;
    world.reserve(mesh->vertices().size());
    // World points depend on the pose and parent set above, so this step has to come last.
    for (const pf::Vec3& v : mesh->vertices()) world.push_back(filter->transform()->TransformPoint(v));
    mesh->SetUVs(1, GetVerticesUV2(world));
  }
}

// Gives one UV per point in the same order, so entry i belongs to vertex i.
std::vector<pf::Vec2> MountainMeshLogic::GetVerticesUV2(const std::vector<pf::Vec3>& points) {
  std::vector<pf::Vec2> uv2;
  uv2.reserve(points.size());
  for (const pf::Vec3& p : points) uv2.push_back(GroundLink::MaskUV(p));
  return uv2;
}

}  // namespace hm
