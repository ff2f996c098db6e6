/*
 * Relays the UI events this component receives to a list of traced nodes, then to Lua. Each event
 * method hands Forward its interface name and handler method; Forward calls the matching handler
 * on each traced node and then the Lua listener stored under that name. Nodes join and leave
 * through StartTrace and StopTrace, and listeners are set with SetListener. Handlers and listeners
 * may change these lists or destroy objects while an event is being relayed.
 */
#include "ui/link/UIEventForward.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaStack.h"

namespace hm {

void UIEventForward::SetListener(const std::string& evetType, pf::LuaFunction callback) {
  // The key must equal the interface name used by the event methods, such as "IDragHandler". A
  // second call for the same key replaces the first listener, and an empty function turns it off.
  m_LuaEvents[evetType] = std::move(callback);
}

void UIEventForward::StartTrace(pf::Node* node) {
  if (!node) return;
  // A node is listed once, so starting its trace twice does not deliver events twice, and one
  // StopTrace is enough.
  if (std::find(m_TraceList.begin(), m_TraceList.end(), node) == m_TraceList.end())
    m_TraceList.push_back(pf::Ref<pf::Node>(node));
}

void UIEventForward::StopTrace(pf::Node* node) {
  if (!node) return;
  auto it = std::find(m_TraceList.begin(), m_TraceList.end(), node);
  if (it != m_TraceList.end()) m_TraceList.erase(it);
}

// H is the handler interface and D its event data type, so one body serves both pointer and base
// events. The Lua listener runs once for each traced node that has an H, after that node's own
// handler; nodes without one are skipped for both.
template <typename H, typename D>
void UIEventForward::Forward(const char* kind, D& data, void (H::*method)(D&)) {
  // Events raised on this forwarder while it is relaying are dropped. Without this, a traced node
  // that leads back here, such as the forwarder's own node, would recurse without end.
  if (m_bForwarding) return;
  m_bForwarding = true;
  pf::Ref<UIEventForward> self(this);  // a listener may destroy this forwarder
  const auto traced = m_TraceList;  // handlers may change the list
  for (const auto& ref : traced) {
    pf::Node* n = ref.Get();
    // Tested before each node, because a call made for the previous one may have destroyed this
    // object and its members.
    if (!self) return;
    if (!n) continue;
    H* handler = n->GetComponent<H>();
    if (!handler) continue;
    // A cross-cast from the interface to the component, needed because the Ref and the Lua call
    // work with components. The Ref is taken before the handler runs, so if the handler destroys
    // its component, Lua is not given a dangling pointer.
    auto* target = dynamic_cast<pf::Component*>(handler);
    pf::Ref<pf::Component> keep(target);
    (handler->*method)(data);
    auto it = m_LuaEvents.find(kind);
    if (it == m_LuaEvents.end() || !it->second) continue;
    pf::LuaResult r = it->second.Invoke(keep.Get());
    if (r.failed()) pf::Log::Error(pf::Cat("[UIEventForward] ", kind, " listener failed: ", r.error, "\n", r.stackTrace));
  }
  // The flag is a member, so it is written only while this object still exists.
  if (self) m_bForwarding = false;
}

// The string in this and the following methods is the listener key as well as the log label;
// changing one breaks the Lua side that registered under it.
void UIEventForward::OnBeginDrag(pf::PointerEventData& d) { Forward("IBeginDragHandler", d, &pf::IBeginDragHandler::OnBeginDrag); }
void UIEventForward::OnCancel(pf::BaseEventData& d) { Forward("ICancelHandler", d, &pf::ICancelHandler::OnCancel); }
void UIEventForward::OnDeselect(pf::BaseEventData& d) { Forward("IDeselectHandler", d, &pf::IDeselectHandler::OnDeselect); }
void UIEventForward::OnDrag(pf::PointerEventData& d) { Forward("IDragHandler", d, &pf::IDragHandler::OnDrag); }
void UIEventForward::OnDrop(pf::PointerEventData& d) { Forward("IDropHandler", d, &pf::IDropHandler::OnDrop); }
void UIEventForward::OnEndDrag(pf::PointerEventData& d) { Forward("IEndDragHandler", d, &pf::IEndDragHandler::OnEndDrag); }
void UIEventForward::OnInitializePotentialDrag(pf::PointerEventData& d) {
  Forward("IInitializePotentialDragHandler", d, &pf::IInitializePotentialDragHandler::OnInitializePotentialDrag);
}
void UIEventForward::OnPointerClick(pf::PointerEventData& d) {
  Forward("IPointerClickHandler", d, &pf::IPointerClickHandler::OnPointerClick);
}
void UIEventForward::OnPointerDown(pf::PointerEventData& d) {
  Forward("IPointerDownHandler", d, &pf::IPointerDownHandler::OnPointerDown);
}
void UIEventForward::OnPointerEnter(pf::PointerEventData& d) {
  Forward("IPointerEnterHandler", d, &pf::IPointerEnterHandler::OnPointerEnter);
}
void UIEventForward::OnPointerExit(pf::PointerEventData& d) {
  Forward("IPointerExitHandler", d, &pf::IPointerExitHandler::OnPointerExit);
}
void UIEventForward::OnPointerMove(pf::PointerEventData& d) {
  Forward("IPointerMoveHandler", d, &pf::IPointerMoveHandler::OnPointerMove);
}
void UIEventForward::OnPointerUp(pf::PointerEventData& d) { Forward("IPointerUpHandler", d, &pf::IPointerUpHandler::OnPointerUp); }
void UIEventForward::OnScroll(pf::PointerEventData& d) { Forward("IScrollHandler", d, &pf::IScrollHandler::OnScroll); }
void UIEventForward::OnSelect(pf::BaseEventData& d) { Forward("ISelectHandler", d, &pf::ISelectHandler::OnSelect); }
void UIEventForward::OnSubmit(pf::BaseEventData& d) { Forward("ISubmitHandler", d, &pf::ISubmitHandler::OnSubmit); }
void UIEventForward::OnUpdateSelected(pf::BaseEventData& d) {
  Forward("IUpdateSelectedHandler", d, &pf::IUpdateSelectedHandler::OnUpdateSelected);
}

void UIEventForward::OnDestroy() {
  // Gives traced handlers an end of drag when the forwarder goes away, with default event data
  // rather than a real pointer's. It comes before the clearing below because Forward needs both
  // lists, and a standard exception is logged so that the clearing still happens.
  if (simulateCancelOnDestroy) {
    try {
      pf::PointerEventData end;
      OnEndDrag(end);
    } catch (const std::exception& e) {
      pf::Log::Error(pf::Cat("[UIEventForward] ", e.what()));
    }
  }
  m_LuaEvents.clear();
  m_TraceList.clear();
}

void UIEventForward::RegisterType() {
  pf::ComponentFields::Register<UIEventForward>("UIEventForward")
      .Field("simulateCancelOnDestroy", &UIEventForward::simulateCancelOnDestroy);
}

}  // namespace hm
