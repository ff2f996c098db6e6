/*
 * Asks the current event system for the hits under the pointer and logs their node names; without
 * an event system, or for a hit whose node is gone, nothing is logged.
 */
#include "ui/widgets/RaycastChecker.h"

#include "platform/canvas/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/engine/Input.h"

namespace hm {

void RaycastChecker::Update() {
  if (!pf::Input::GetMouseButtonDown(0)) return;
  pf::EventSystem* events = pf::EventSystem::current();
  if (!events) return;
  const pf::Vec3 p = pf::Input::mousePosition();
  for (const pf::RaycastResult& hit : events->RaycastAll(pf::Vec2{p.x, p.y}))
    if (pf::Node* n = hit.node.Get()) pf::Log::Info(pf::Cat("[RaycastChecker] hit: ", n->name()));
}

}  // namespace hm
