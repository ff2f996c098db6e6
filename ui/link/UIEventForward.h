#pragma once
// Re-sends the canvas UI events this node receives to the traced nodes: for each live traced
// node, its first component handling the kind gets the event, then the Lua listener of that
// kind (if any) is called with that component. With no traced node nothing is called.
#include <map>
#include <string>
#include <vector>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"

namespace hm {

class UIEventForward : public pf::Component,
                       public pf::IBeginDragHandler,
                       public pf::ICancelHandler,
                       public pf::IDeselectHandler,
                       public pf::IDragHandler,
                       public pf::IDropHandler,
                       public pf::IEndDragHandler,
                       public pf::IInitializePotentialDragHandler,
                       public pf::IPointerClickHandler,
                       public pf::IPointerDownHandler,
                       public pf::IPointerEnterHandler,
                       public pf::IPointerExitHandler,
                       public pf::IPointerMoveHandler,
                       public pf::IPointerUpHandler,
                       public pf::IScrollHandler,
                       public pf::ISelectHandler,
                       public pf::ISubmitHandler,
                       public pf::IUpdateSelectedHandler {
 public:
  // One listener per kind name ("IPointerClickHandler", ...), replacing an earlier one.
  void SetListener(const std::string& evetType, pf::LuaFunction callback);
  void StartTrace(pf::Node* node);
  void StopTrace(pf::Node* node);
  const std::vector<pf::Ref<pf::Node>>& traceList() const { return m_TraceList; }

  void OnBeginDrag(pf::PointerEventData& d) override;
  void OnCancel(pf::BaseEventData& d) override;
  void OnDeselect(pf::BaseEventData& d) override;
  void OnDrag(pf::PointerEventData& d) override;
  void OnDrop(pf::PointerEventData& d) override;
  void OnEndDrag(pf::PointerEventData& d) override;
  void OnInitializePotentialDrag(pf::PointerEventData& d) override;
  void OnPointerClick(pf::PointerEventData& d) override;
  void OnPointerDown(pf::PointerEventData& d) override;
  void OnPointerEnter(pf::PointerEventData& d) override;
  void OnPointerExit(pf::PointerEventData& d) override;
  void OnPointerMove(pf::PointerEventData& d) override;
  void OnPointerUp(pf::PointerEventData& d) override;
  void OnScroll(pf::PointerEventData& d) override;
  void OnSelect(pf::BaseEventData& d) override;
  void OnSubmit(pf::BaseEventData& d) override;
  void OnUpdateSelected(pf::BaseEventData& d) override;
  void OnDestroy() override;

  static void RegisterType();

  bool simulateCancelOnDestroy = false;

 private:
  template <typename H, typename D>
  void Forward(const char* kind, D& data, void (H::*method)(D&));

  std::map<std::string, pf::LuaFunction> m_LuaEvents;
  std::vector<pf::Ref<pf::Node>> m_TraceList;
  bool m_bForwarding = false;  // a traced node that forwards back is not re-entered
};

}  // namespace hm
