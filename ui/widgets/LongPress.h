#pragma once
// Drags a pressed slot after a long press: the slot's long-press trigger calls OnLongPress,
// and while both that and a drag are on, the dragged node follows the pointer on m_kRoot's
// plane. On release it logs the nodes under the pointer on the UI layer that carry a
// QF_LuaEventTrigger, other than the dragged one. The pressed node is the node the drag runs
// on (the event's drag node).
#include <vector>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {

class LongPress : public pf::Component,
                  public pf::IBeginDragHandler,
                  public pf::IDragHandler,
                  public pf::IEndDragHandler {
 public:
  static constexpr int kUILayer = 5;

  pf::Ref<pf::RectTransform> m_kRoot;
  std::vector<pf::Ref<pf::Node>> m_kSlotList;
  bool m_bOnLongPress = false;
  bool m_bOnDrag = false;

  void OnLongPress(int iSlotIndex);
  void OnBeginDrag(pf::PointerEventData& eventData) override;
  void OnDrag(pf::PointerEventData& eventData) override;
  void OnEndDrag(pf::PointerEventData& eventData) override;
};

}  // namespace hm
