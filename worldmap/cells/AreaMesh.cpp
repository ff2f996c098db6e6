/*
 * Turns the cell centres of a show record into a single mesh. OnInit finds the mesh filter that
 * RefreshMesh fills, so it has to run before the first show. OnShow drops the old record, takes
 * the new one out of userData and rebuilds only when it has the expected type.
 */
#include "worldmap/cells/AreaMesh.h"

#include <cstdint>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"

namespace hm {

void AreaMesh::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  meshFilter = pf::Ref<pf::MeshFilter>(node()->GetComponentInChildren<pf::MeshFilter>(true));
  meshRenderer = pf::Ref<pf::MeshRenderer>(node()->GetComponentInChildren<pf::MeshRenderer>(true));
  if (pf::MeshFilter* filter = meshFilter.Get()) filter->mesh()->MarkDynamic();
}

void AreaMesh::OnShow(const std::any& userData) {
  _lineData.reset();
  ParkedEntity::OnShow(userData);
  const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
  if (data) _lineData = std::dynamic_pointer_cast<AreaMeshData>(*data);
  if (_lineData) RefreshMesh();
}

void AreaMesh::RefreshMesh() {
  transform()->SetLocalPosition(constPosition);
  pf::MeshFilter* filter = meshFilter.Get();
  if (!filter || !_lineData) return;
  const std::vector<pf::Vec3>& points = _lineData->Points;
  std::vector<pf::Vec3> vertices;
  std::vector<uint32_t> triangles;
  vertices.reserve(points.size() * CeilVert.size());
  triangles.reserve(points.size() * 12);
  for (const pf::Vec3& p : points) {
    const auto c = static_cast<uint32_t>(vertices.size());
    for (const pf::Vec3& corner : CeilVert) vertices.push_back(p + corner);
    // Four triangles fan out from the hexagon's first corner. The third point has c = 12 and gets
    // 12-13-14, 12-14-15, 12-15-16 and 12-16-17, which keeps CeilVert's winding.
    for (uint32_t k = 1; k <= 4; ++k) triangles.insert(triangles.end(), {c, c + k, c + k + 1});
  }
  pf::Mesh* mesh = filter->mesh();
  // Cleared first so that old triangles are never paired with a shorter vertex list.
  mesh->Clear();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
}

}  // namespace hm
