/*
 * Builds a coloured polygon mesh from the corner list of a show record. OnInit gives the filter a
 * mesh of its own, which OnShow refills and OnHide empties. GenericTriangulate does the geometry
 * without touching the entity: its indices are positions in the corner list, so OnShow can use
 * that list unchanged as the vertices.
 */
#include "worldmap/cells/CeilMeshLogic.h"

#include <cmath>
#include <cstdint>
#include <span>

#include "foundation/utility/CycleLinkedList.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "worldmap/cells/Nodedata.h"

namespace hm {

void CeilMeshLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  meshFilter = pf::Ref<pf::MeshFilter>(node()->GetComponent<pf::MeshFilter>());
  meshRenderer = pf::Ref<pf::MeshRenderer>(node()->GetComponent<pf::MeshRenderer>());
  outline = pf::Ref<pf::Outline>(node()->GetComponent<pf::Outline>());
  if (pf::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetSortingLayerName("Line");
  if (pf::MeshFilter* filter = meshFilter.Get()) {
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->SetIndexFormat(pf::IndexFormat::UInt32);
    filter->SetMesh(std::move(mesh));
  }
}

void CeilMeshLogic::OnShow(const std::any& userData) {
  m_kData.reset();
  Entity::OnShow(userData);
  const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
  if (data) m_kData = std::dynamic_pointer_cast<CeilMeshData>(*data);
  if (!m_kData) return;
  transform()->SetLocalPosition(constPosition);
  std::vector<int> triangles;
  GenericTriangulate(m_kData->Centers, triangles);
  if (pf::MeshFilter* filter = meshFilter.Get()) {
    pf::Mesh* mesh = filter->mesh();
    // Cleared even when there are no triangles, so a record with too few corners does not leave an
    // older polygon on screen.
    mesh->Clear();
    if (!triangles.empty()) {
      mesh->SetVertices(m_kData->Centers);
      mesh->SetTriangles(std::span<const int>(triangles));
    }
  }
  const pf::Color color = m_kData->m_Color;
  if (pf::MeshRenderer* renderer = meshRenderer.Get())
    if (pf::Material* material = renderer->material()) material->SetColor(color);
  outlinecolor = pf::Color(color.r, color.g, color.b, 1);
  if (pf::Outline* o = outline.Get()) o->color = outlinecolor;
}

void CeilMeshLogic::OnHide(bool isShutdown, const std::any& userData) {
  if (pf::MeshFilter* filter = meshFilter.Get()) filter->mesh()->Clear();
  Entity::OnHide(isShutdown, userData);
}

int64_t CeilMeshLogic::GenericTriangulate(const std::vector<pf::Vec3>& nodes, std::vector<int>& triangles) {
  // Signed, so that n - 2 goes negative for an empty list instead of wrapping round to a huge
  // count.
  const int64_t n = static_cast<int64_t>(nodes.size());
  if (n - 2 <= 0) return 0;
  CycleLinkedList<Nodedata> list;
  for (int64_t i = 0; i < n; ++i) list.insert(Nodedata{nodes[i], static_cast<int>(i)});
  using Node = CycleLinkedList<Nodedata>::Node;
  Node* current = list.Head();
  int64_t clipped = 0;
  int64_t steps = 0;
  // A polygon of n corners is done after n - 2 removals. The step limit ends the loop when no
  // remaining corner can be clipped.
  while (clipped < n - 2 && steps < n * n) {
    ++steps;
    Node* p = current->prev;
    Node* q = current->next;
    const float a = UT_Helper::GetAngle(p->value.pos, current->value.pos, q->value.pos - current->value.pos);
    // The angle is signed, so a corner turning the other way is negative and is passed over for
    // now. With a square linked 0, 1, 2, 3, starting at 0 gives triangle 3-0-1, then the walk
    // jumps to 2 and gives 1-2-3, done in two steps.
    if (a > 0 && a < 180) {
      triangles.insert(triangles.end(), {p->value.index, current->value.index, q->value.index});
      list.Remove(current);
      ++clipped;
      current = q->next;
    } else if (a == 0 || 180 - std::fabs(a) < 0.1f) {
      // A straight or folded-back corner spans no area, so it is removed without a triangle but
      // still counts towards n - 2.
      list.Remove(current);
      ++clipped;
      current = q->next;
    } else {
      current = q;
    }
  }
  return steps;
}

bool CeilMeshLogic::sameQrienta(pf::Vec3 one, pf::Vec3 two, pf::Vec3 three) {
  // The absolute value accepts both signs: -179.5 leaves 0.5 and passes, 178 leaves 2 and fails.
  return 180 - std::fabs(UT_Helper::GetAngle(one, two, three - two)) <= 1;
}

}  // namespace hm
