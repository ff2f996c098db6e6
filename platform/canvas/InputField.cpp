/*
 * Edits a text stored as UTF-8 bytes but counted, cut and deleted by code point. Text set by code
 * and text typed both end in Assign, which applies the limit, refreshes the label and tells
 * listeners. Focus opens the path for typing: OnUpdateSelected edits a copy of the text, assigns
 * it once, and only then ends the edit if a line end was typed. Click, selection and submit lead
 * to ActivateInputField; deselecting and disabling lead to DeactivateInputField.
 */
#include "platform/canvas/InputField.h"

#include "platform/canvas/PointerEventData.h"
#include "platform/core/Codec.h"
#include "platform/engine/Input.h"

namespace pf {
namespace {

// Bytes of the code point at `i` (a malformed byte counts alone).
size_t CodePointLength(std::string_view s, size_t i) {
  size_t end = i;
  Utf8Codec::Next(s, end);
  return end - i;
}

int CountCodePoints(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += CodePointLength(s, i)) ++n;
  return n;
}

// Byte length of the first `limit` code points.
size_t PrefixBytes(const std::string& s, int limit) {
  size_t i = 0;
  for (int n = 0; i < s.size() && n < limit; ++n) i += CodePointLength(s, i);
  return std::min(i, s.size());
}

void PopCodePoint(std::string& s) {
  if (s.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, so "é" (C3 A9) goes as a
  // whole.
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

}  // namespace

// The cut comes before the comparison: with limit 3 and text "abc", assigning "abcd" is no change
// and raises no event.
void InputField::Assign(std::string text, bool notify) {
  if (characterLimit > 0 && CountCodePoints(text) > characterLimit) text.resize(PrefixBytes(text, characterLimit));
  if (text == text_) return;
  text_ = std::move(text);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) { Assign(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

std::string InputField::shownText() const {
  return contentType == ContentType::Password ? std::string(CountCodePoints(text_), '*') : text_;
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.Get()) t->SetText(shownText());
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  // An already focused field returns here, so a click during an edit does not arm the replacement
  // of the whole text again.
  if (readOnly || !IsActive() || !IsInteractable() || focused_) return;
  focused_ = true;
  replaceOnType_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again gets no second
  // onEndEdit.
  focused_ = false;
  replaceOnType_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!focused_) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
  if (!focused_) return;
  const std::string& typed = Input::inputString();
  if (typed.empty()) {
    eventData.Use();
    return;
  }
  std::string next = text_;
  bool changed = false;
  bool end = false;
  // The first edit after focusing replaces the whole text, as a selection of all would.
  auto edit = [&] {
    if (replaceOnType_) next.clear();
    replaceOnType_ = false;
    changed = true;
  };
  for (size_t i = 0; i < typed.size() && !end;) {
    const size_t len = CodePointLength(typed, i);
    const std::string ch = typed.substr(i, len);
    i += len;
    if (ch == "\b") {
      // Read before edit() resets it: the first backspace after focusing empties the text, later
      // ones remove one code point.
      const bool all = replaceOnType_;
      edit();
      if (!all) PopCodePoint(next);
    } else if (ch == "\n" || ch == "\r") {
      if (lineType == LineType::SingleLine) {
        end = true;
      } else {
        edit();
        next += '\n';
      }
    } else if (static_cast<unsigned char>(ch[0]) >= 0x20 && ch[0] != 0x7F) {
      edit();
      // Tested after edit(), so a full field still takes the first character after focusing, which
      // replaces everything.
      if (characterLimit > 0 && CountCodePoints(next) >= characterLimit) continue;
      next += ch;
    }
  }
  // Assigned before the edit ends, so onEndEdit receives the typed text.
  if (changed) Assign(std::move(next), true);
  eventData.Use();
  if (end) DeactivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace pf
