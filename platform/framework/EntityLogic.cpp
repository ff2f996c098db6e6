/*
 * Visibility changes only for an available entity whose flag differs; the flag is stored before
 * the virtual InternalSetVisible runs.
 */
#include "platform/framework/EntityLogic.h"

#include "platform/core/Node.h"

namespace pf {

void EntityLogic::SetVisible(bool visible) {
  if (!m_bAvailable || m_bVisible == visible) return;
  m_bVisible = visible;
  InternalSetVisible(visible);
}

void EntityLogic::InternalSetVisible(bool visible) {
  if (node() != nullptr) node()->SetActive(visible);
}

}  // namespace pf
