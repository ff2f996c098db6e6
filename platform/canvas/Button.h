#pragma once
// Calls onClick when a left click (or a submit) reaches it while it is active and
// interactable.
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace pf {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<> onClick;

  // What a click does.
  void Press();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
};

}  // namespace pf
