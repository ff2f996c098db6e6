#pragma once
// An editable text. Selecting it (a press) focuses it; while focused it takes the frame's
// typed characters: "\b" deletes the last character, "\n" or "\r" ends the edit of a single
// line field (a multi-line field takes them as line breaks). The first character typed after
// focusing replaces the whole text. Losing the selection also ends the edit. onValueChanged
// hears every change, onEndEdit the text when editing ends. A password field shows one '*'
// per character in its text component.
#include <string>

#include "platform/canvas/Selectable.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/UIEvent.h"

namespace pf {

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler,
                   public ISubmitHandler {
 public:
  enum class ContentType { Standard = 0, Password = 1 };
  enum class LineType { SingleLine = 0, MultiLineNewline = 1 };


  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // characters; 0 for none
  bool readOnly = false;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit; listeners hear real changes.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnEnable() override { UpdateLabel(); }
  void OnDisable() override;

 protected:
  // Shows the text (masked for passwords) in the label and the placeholder while it is empty.
  virtual void UpdateLabel();
  // The text as the label shows it.
  std::string shownText() const;

 private:
  friend class CanvasTypes;  // registers the private fields
  void Assign(std::string text, bool notify);

  std::string text_;
  bool focused_ = false;
  bool replaceOnType_ = false;
};

}  // namespace pf
