/*
 * Mirrors the input field's shown text into a rich text label.
 */
#include "platform/canvas/RichInputField.h"

namespace pf {

void RichInputField::UpdateLabel() {
  InputField::UpdateLabel();
  if (RichText* t = richTextComponent.Get()) t->SetText(shownText());
}

}  // namespace pf
