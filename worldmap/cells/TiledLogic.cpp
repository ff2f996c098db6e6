/*
 * Finds the node's TiledsData once at init, then on each show places the node and copies the
 * record's ids into that component. The base OnShow has to run before entityData is read.
 */
#include "worldmap/cells/TiledLogic.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "worldmap/cells/TiledsData.h"

namespace hm {

void TiledLogic::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  if (pf::Node* n = node()) tilecomp = pf::Ref<TiledsData>(n->GetComponent<TiledsData>());
}

void TiledLogic::OnShow(const std::any& userData) {
  m_data.reset();
  ParkedEntity::OnShow(userData);
  if (!entityData) return;
  m_data = std::dynamic_pointer_cast<TiledData>(entityData);
  if (!m_data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  if (pf::Transform* t = transform()) t->SetPosition(m_data->Position());
  TiledsData* comp = tilecomp.Get();
  if (comp == nullptr) return;
  comp->id = m_data->ArrayID();
  const std::vector<int>& pos = m_data->Pos();
  // A record with fewer than two coordinates is filled up with 0, so {7} becomes {7, 0}; further
  // entries are ignored.
  for (size_t i = 0; i < comp->pos.size(); ++i) comp->pos[i] = i < pos.size() ? pos[i] : 0;
  comp->Indexid = m_data->ConfigId();
  comp->Tid = m_data->Tid();
}

}  // namespace hm
