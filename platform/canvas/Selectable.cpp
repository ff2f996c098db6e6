/*
 * Records pointer and selection events in three flags, from which currentSelectionState works out
 * a single state on request. Selecting goes through the event system; hasSelection_ changes in
 * OnSelect and OnDeselect, not in the call that asks for it.
 */
#include "platform/canvas/Selectable.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/PointerEventData.h"

namespace pf {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(node()); }

// The order sets the priority: a widget that is both pressed and selected reports Pressed, and a
// disabled one hides every other flag.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Does nothing while the event system is in the middle of a selection change, so a selection
  // handler can't start a nested one here.
  if (es && !es->alreadySelecting()) es->SetSelectedGameObject(node());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(node(), eventData);
  }
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

void Selectable::OnDisable() {
  // A widget enabled again starts without a press, hover or selection left over from before.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
}

}  // namespace pf
