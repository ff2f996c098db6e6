/*
 * Defines the one-method interfaces through which pointer and plain events reach components,
 * generated by two macros that differ only in the payload type. Payloads are passed by mutable
 * reference, so what a handler changes in one is visible to the sender afterwards.
 */
#pragma once
// Handler roles of the UI event system. A component takes events of a kind by deriving from
// its interface; the event system calls enabled components on active nodes only.

namespace pf {

class BaseEventData;
class PointerEventData;

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

// Virtual inheritance gives a component with several roles a single IEventSystemHandler base, so
// converting to it stays unambiguous. For example, the IDropHandler line below expands to a class
// with a pure virtual OnDrop(PointerEventData&), which a component must implement to be
// instantiable.
#define PF_POINTER_HANDLER(Name, Method)                              \
  class Name : public virtual IEventSystemHandler {                  \
   public:                                                           \
    virtual void Method(PointerEventData& eventData) = 0;            \
  };
#define PF_BASE_HANDLER(Name, Method)                                 \
  class Name : public virtual IEventSystemHandler {                  \
   public:                                                           \
    virtual void Method(BaseEventData& eventData) = 0;               \
  };

PF_POINTER_HANDLER(IPointerEnterHandler, OnPointerEnter)
PF_POINTER_HANDLER(IPointerExitHandler, OnPointerExit)
PF_POINTER_HANDLER(IPointerDownHandler, OnPointerDown)
PF_POINTER_HANDLER(IPointerUpHandler, OnPointerUp)
PF_POINTER_HANDLER(IPointerClickHandler, OnPointerClick)
PF_POINTER_HANDLER(IPointerMoveHandler, OnPointerMove)
PF_POINTER_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag)
PF_POINTER_HANDLER(IBeginDragHandler, OnBeginDrag)
PF_POINTER_HANDLER(IDragHandler, OnDrag)
PF_POINTER_HANDLER(IEndDragHandler, OnEndDrag)
PF_POINTER_HANDLER(IDropHandler, OnDrop)
PF_POINTER_HANDLER(IScrollHandler, OnScroll)
PF_BASE_HANDLER(IUpdateSelectedHandler, OnUpdateSelected)
PF_BASE_HANDLER(ISelectHandler, OnSelect)
PF_BASE_HANDLER(IDeselectHandler, OnDeselect)
PF_BASE_HANDLER(ISubmitHandler, OnSubmit)
PF_BASE_HANDLER(ICancelHandler, OnCancel)

#undef PF_POINTER_HANDLER
#undef PF_BASE_HANDLER

}  // namespace pf
