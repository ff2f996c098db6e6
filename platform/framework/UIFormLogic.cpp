/*
 * Lets an open form switch its node on and off; closed forms and repeated values are ignored.
 */
#include "platform/framework/UIFormLogic.h"

#include "platform/core/Node.h"

namespace pf {

void UIFormLogic::SetVisible(bool visible) {
  if (!m_bAvailable || m_bVisible == visible) return;
  m_bVisible = visible;
  InternalSetVisible(visible);
}

void UIFormLogic::InternalSetVisible(bool visible) {
  if (node() != nullptr) node()->SetActive(visible);
}

}  // namespace pf
