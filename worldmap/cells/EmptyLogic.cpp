/*
 * Places a bare map object at its record's position on show; a missing record is ignored silently,
 * one of another type is logged.
 */
#include "worldmap/cells/EmptyLogic.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hm {

void EmptyLogic::OnShow(const std::any& userData) {
  m_data.reset();
  Entity::OnShow(userData);
  if (!entityData) return;
  m_data = std::dynamic_pointer_cast<EmptyData>(entityData);
  if (!m_data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  if (pf::Transform* t = transform()) t->SetPosition(m_data->Position());
}

}  // namespace hm
