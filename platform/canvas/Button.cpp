/*
 * Routes left clicks and submits through Press, which invokes onClick if the button is active and
 * interactable.
 */
#include "platform/canvas/Button.h"

#include "platform/canvas/PointerEventData.h"

namespace pf {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace pf
