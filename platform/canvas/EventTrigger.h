/*
 * Funnels the separate handler interfaces of the UI events into one list of callbacks.
 * ExecuteEvents finds the component through whichever interface it is delivering, the matching
 * override tags the event with its EventTriggerType, and Run picks the entries out of the public
 * list. The list is the only state, so what an event does depends on its contents at the moment
 * the event arrives.
 */
#pragma once
// Takes every UI event kind on its node and calls the callbacks of the entries of that kind, in
// list order. Entries are shared, so their owners can find and remove exactly what they added;
// a copy of the component starts with no entries.
#include <memory>
#include <vector>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/UIEvent.h"
#include "platform/core/Component.h"

namespace pf {

// The values are written out, so a new kind can be added without renumbering the existing ones. A
// new kind also needs its handler interface and an override that passes it to Run.
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  PointerMove = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

// Since it implements each of these interfaces, an active and enabled trigger counts as a handler
// even for kinds without an entry. ExecuteEvents::GetEventHandler, searching upwards from a child,
// therefore stops at this node, and a click or drag handler further up is not reached.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerMoveHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  using TriggerEvent = UIEvent<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    // Receives the base type for each kind; for pointer kinds the object behind the reference is a
    // PointerEventData.
    TriggerEvent callback;
  };

  EventTrigger() = default;
  // Copies only the Component part and leaves the list empty. Copying the list would copy shared
  // pointers, and an edit to an entry would then show in both components.
  EventTrigger(const EventTrigger& other) : Component(other) {}

  // The order is the call order. Null pointers are tolerated, as Run skips them.
  std::vector<std::shared_ptr<Entry>> triggers;

  // A new entry of the kind at the end of the list.
  std::shared_ptr<Entry> AddEntry(EventTriggerType kind);

  void OnPointerEnter(PointerEventData& eventData) override { Run(EventTriggerType::PointerEnter, eventData); }
  void OnPointerExit(PointerEventData& eventData) override { Run(EventTriggerType::PointerExit, eventData); }
  void OnPointerDown(PointerEventData& eventData) override { Run(EventTriggerType::PointerDown, eventData); }
  void OnPointerUp(PointerEventData& eventData) override { Run(EventTriggerType::PointerUp, eventData); }
  void OnPointerClick(PointerEventData& eventData) override { Run(EventTriggerType::PointerClick, eventData); }
  void OnPointerMove(PointerEventData& eventData) override { Run(EventTriggerType::PointerMove, eventData); }
  void OnInitializePotentialDrag(PointerEventData& eventData) override {
    Run(EventTriggerType::InitializePotentialDrag, eventData);
  }
  void OnBeginDrag(PointerEventData& eventData) override { Run(EventTriggerType::BeginDrag, eventData); }
  void OnDrag(PointerEventData& eventData) override { Run(EventTriggerType::Drag, eventData); }
  void OnEndDrag(PointerEventData& eventData) override { Run(EventTriggerType::EndDrag, eventData); }
  void OnDrop(PointerEventData& eventData) override { Run(EventTriggerType::Drop, eventData); }
  void OnScroll(PointerEventData& eventData) override { Run(EventTriggerType::Scroll, eventData); }
  void OnUpdateSelected(BaseEventData& eventData) override { Run(EventTriggerType::UpdateSelected, eventData); }
  void OnSelect(BaseEventData& eventData) override { Run(EventTriggerType::Select, eventData); }
  void OnDeselect(BaseEventData& eventData) override { Run(EventTriggerType::Deselect, eventData); }
  void OnSubmit(BaseEventData& eventData) override { Run(EventTriggerType::Submit, eventData); }
  void OnCancel(BaseEventData& eventData) override { Run(EventTriggerType::Cancel, eventData); }

 private:
  void Run(EventTriggerType kind, BaseEventData& eventData);
};

}  // namespace pf
