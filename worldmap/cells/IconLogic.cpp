/*
 * Turns an icon towards the main camera on every update, whether or not its record was accepted in
 * OnShow.
 */
#include "worldmap/cells/IconLogic.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/engine/Camera.h"

namespace hm {

void IconLogic::OnShow(const std::any& userData) {
  m_data.reset();
  Entity::OnShow(userData);
  if (!entityData) return;
  m_data = std::dynamic_pointer_cast<IconData>(entityData);
  if (!m_data) pf::Log::Error("Entity data is invalid.");
}

void IconLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  pf::Camera* camera = pf::Camera::main();
  pf::Transform* t = transform();
  // There may be no main camera at the moment; the icon then keeps its last rotation.
  if (camera == nullptr || t == nullptr || camera->transform() == nullptr) return;
  t->LookAt(camera->transform()->position());
}

}  // namespace hm
