/*
 * Puts a road entity at its fixed local position and builds its mesh from the record's nodes.
 */
#include "worldmap/cells/RoadLogic.h"

#include "platform/core/Node.h"
#include "worldmap/model/CurveGenerateManager.h"

namespace hm {

void RoadLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  m_data = std::dynamic_pointer_cast<RoadData>(entityData);
  if (transform() != nullptr) transform()->SetLocalPosition(kPosition);
  ReBuildMesh();
}

void RoadLogic::ReBuildMesh() {
  // Without a road record or a node there is nothing to build.
  if (!m_data || node() == nullptr) return;
  CurveGenerateManager::BuildMesh(node(), m_data->RoadNode());
}

}  // namespace hm
