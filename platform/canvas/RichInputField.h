#pragma once
// An input field whose label is a rich text label. Editing, focus, the character limit,
// onValueChanged and onEndEdit are those of InputField; the text shows in richTextComponent
// (and in InputField's plain textComponent when one is set).
//
// Prefab type "RichInputField": the InputField fields, "textComponent" naming the node of the
// rich text label.
#include "platform/canvas/InputField.h"
#include "platform/canvas/RichText.h"

namespace pf {

class RichInputField : public InputField {
 public:
  Ref<RichText> richTextComponent;

 protected:
  void UpdateLabel() override;
};

}  // namespace pf
