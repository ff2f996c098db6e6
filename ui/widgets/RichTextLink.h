#pragma once
// Reports clicks on the links of the rich text label on its node to the Lua UI manager:
// Broadcast(UIEventTypes.CLICK_TEXT_LINK, link id, link text, x, y) as five Lua values. The link
// is found through the world camera rig's UI camera (WidgetServices), or as on an overlay
// canvas without one.
#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/RichText.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class RichTextLink : public pf::Component, public pf::IPointerClickHandler {
 public:
  void OnPointerClick(pf::PointerEventData& eventData) override;

 private:
  pf::Ref<pf::RichText> m_kText;
};

}  // namespace hm
