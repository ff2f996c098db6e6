/*
 * Moves the dragged slot only while two flags are both set: m_bOnLongPress from OnLongPress and
 * m_bOnDrag from the begin-drag event. They may be set in either order. OnEndDrag clears both, so
 * the next drag needs a new long press.
 */
#include "ui/widgets/LongPress.h"

#include "platform/canvas/EventSystem.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Log.h"
#include "ui/helper/UIHelper.h"
#include "ui/widgets/QF_LuaEventTrigger.h"

namespace hm {

void LongPress::OnLongPress(int iSlotIndex) {
  pf::Log::Info(pf::Cat("On long press,slot index:", iSlotIndex));
  m_bOnLongPress = true;
}

void LongPress::OnBeginDrag(pf::PointerEventData& eventData) {
  pf::Node* pressed = eventData.pointerDrag.Get();
  pf::Log::Info(pf::Cat("On drag,slot:", pressed ? pressed->name() : std::string()));
  m_bOnDrag = true;
}

void LongPress::OnDrag(pf::PointerEventData& eventData) {
  if (!m_bOnLongPress || !m_bOnDrag) return;
  pf::Node* pressed = eventData.pointerDrag.Get();
  if (!pressed) return;
  UIHelper::UpdateDragPosition(m_kRoot.Get(), pressed->GetComponent<pf::RectTransform>(), eventData);
}

void LongPress::OnEndDrag(pf::PointerEventData& eventData) {
  // Cleared before the early return below, so the drag ends even without an event system.
  m_bOnLongPress = false;
  m_bOnDrag = false;
  pf::EventSystem* events = pf::EventSystem::current();
  if (!events) return;
  pf::Node* pressed = eventData.pointerDrag.Get();
  std::vector<pf::RaycastResult> hits;
  events->RaycastAll(eventData, hits);
  for (const pf::RaycastResult& hit : hits) {
    pf::Node* n = hit.node.Get();
    // The dragged node follows the pointer and would otherwise turn up among its own hits.
    if (!n || n == pressed || n->layer() != kUILayer) continue;
    if (n->GetComponent<QF_LuaEventTrigger>()) pf::Log::Info(pf::Cat("Current UI Object name:", n->name()));
  }
}

}  // namespace hm
