/*
 * Turns clicks and typed text into value changes and keeps the look of each control in step with
 * its value. Input goes through SetValue, which drops equal values and then calls the virtual
 * SetValueWithoutNotify. The overrides there update the "checked" class, the sibling radio buttons
 * or the group's buttons, so silent changes get the same treatment as reported ones.
 */
#include "platform/toolkit/BaseField.h"

#include "platform/core/Codec.h"

namespace pf::tk {
namespace {
// Counts the bytes that do not continue a UTF-8 sequence: "é" is C3 A9, and only C3 counts, giving
// 1.
int CodePoints(std::string_view s) {
  int n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
}  // namespace

Toggle::Toggle(std::string label) : BaseField<bool>(std::move(label)) {
  AddToClassList(ControlClass("toggle"));
  checkmark_ = VisualElement::Create<VisualElement>();
  checkmark_->AddToClassList(ControlClass("toggle", "checkmark"));
  hierarchy().Add(checkmark_.Get());
  RegisterCallback<ClickEvent>([this](ClickEvent&) {
    if (enabledInHierarchy()) SetValue(!value());
  });
}

void Toggle::SetText(std::string text) {
  text_ = std::move(text);
  // Made by the first call and reused; an empty text leaves the element in place.
  if (!textElement_) {
    textElement_ = VisualElement::Create<Label>();
    textElement_->AddToClassList(ControlClass("toggle", "text"));
    hierarchy().Add(textElement_.Get());
  }
  textElement_->SetText(text_);
}

void Toggle::SetValueWithoutNotify(bool v) {
  BaseField<bool>::SetValueWithoutNotify(v);
  EnableInClassList("checked", v);
}

RadioButton::RadioButton(std::string label) : BaseField<bool>(std::move(label)) {
  AddToClassList(ControlClass("radio-button"));
  RegisterCallback<ClickEvent>([this](ClickEvent&) {
    if (enabledInHierarchy()) SetValue(true);
  });
}

void RadioButton::SetValueWithoutNotify(bool v) {
  BaseField<bool>::SetValueWithoutNotify(v);
  EnableInClassList("checked", v);
  // Only direct children of the same parent exclude each other. The siblings go through SetValue,
  // so in a panel they report their change even when this button was set silently. The chain ends
  // there, since setting false returns here.
  if (!v || !parent()) return;
  for (VisualElement* sibling : parent()->Children())
    if (auto* r = dynamic_cast<RadioButton*>(sibling); r && r != this && r->value()) r->SetValue(false);
}

RadioButtonGroup::RadioButtonGroup(std::string label, std::vector<std::string> choices)
    : BaseField<int>(std::move(label)) {
  // The default of 0 would choose the first button. This must come before SetChoices, which
  // applies the stored value.
  value_ = -1;
  AddToClassList(ControlClass("radio-button-group"));
  SetChoices(std::move(choices));
}

void RadioButtonGroup::SetChoices(std::vector<std::string> choices) {
  for (auto& b : buttons_)
    if (b) b->RemoveFromHierarchy();
  buttons_.clear();
  choices_ = std::move(choices);
  for (size_t i = 0; i < choices_.size(); ++i) {
    auto* b = VisualElement::Create<RadioButton>(choices_[i]);
    const int index = static_cast<int>(i);
    b->RegisterValueChangedCallback([this, index](ChangeEvent<bool>& e) {
      // A click on button 2 first turns the old button off, whose event is ignored for its false
      // value; then the event of button 2 sets the group to 2. During the group's own update
      // syncing_ blocks this path.
      if (!syncing_ && e.newValue) SetValue(index);
      e.StopPropagation();  // the group reports its own change
    });
    hierarchy().Add(b);
    buttons_.emplace_back(b);
  }
  // Applies the old index to the new buttons, without an event: 3 with only two choices becomes
  // -1.
  SetValueWithoutNotify(value_);
}

void RadioButtonGroup::SetValueWithoutNotify(int v) {
  if (v < -1 || v >= static_cast<int>(buttons_.size())) v = -1;
  BaseField<int>::SetValueWithoutNotify(v);
  syncing_ = true;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]) buttons_[i]->SetValueWithoutNotify(static_cast<int>(i) == v);
  syncing_ = false;
}

TextField::TextField(std::string label) : BaseField<std::string>(std::move(label)) {
  AddToClassList(ControlClass("text-field"));
  focusable = true;
}

// Edits a copy and stores it once at the end, so one call gives at most one change event however
// many characters it brings.
void TextField::ReceiveTypedText(std::string_view typed) {
  if (isReadOnly || !enabledInHierarchy()) return;
  std::string text = value();
  bool done = false;
  for (size_t i = 0; i < typed.size();) {
    const size_t at = i;
    // Next moves i past what it read, which is what advances the loop; input it cannot decode is
    // skipped.
    const auto cp = Utf8Codec::Next(typed, i);
    if (!cp) continue;
    if (*cp == U'\b') {
      // Remove the last code point.
      size_t end = text.size();
      while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
      text.erase(end > 0 ? end - 1 : 0);
    } else if (*cp == U'\n' && !multiline) {
      done = true;
      break;
    } else {
      // A full field skips the character but reads on, so a later "\b" still works: with a limit
      // of 2, "ab" and typed "c\bd" give "ad".
      if (maxLength >= 0 && CodePoints(text) >= maxLength) continue;
      text.append(typed.substr(at, i - at));
    }
  }
  SetValue(std::move(text));
  // Comes after the value is stored, so whatever reacts to the blur sees the new text. Anything
  // typed after the newline is dropped.
  if (done) Blur();
}

void DropdownMenu::AppendAction(std::string name, std::function<void()> action, bool checked) {
  items_.push_back({std::move(name), std::move(action), checked, false});
}

void DropdownMenu::AppendSeparator() { items_.push_back({"", {}, false, true}); }

bool DropdownMenu::Select(std::string_view name) {
  for (const Item& i : items_)
    if (!i.separator && i.name == name) {
      // Closed before the action runs, so an action that opens the menu again leaves it open.
      open_ = false;
      if (i.action) {
        // Runs a copy, because the action may refill the menu and so destroy the item that holds
        // it.
        auto a = i.action;
        a();
      }
      return true;
    }
  return false;
}

DropdownField::DropdownField(std::string label, std::vector<std::string> choices, int defaultIndex)
    : BaseField<std::string>(std::move(label)), menu_(std::make_unique<DropdownMenu>()) {
  AddToClassList(ControlClass("dropdown-field"));
  focusable = true;
  choices_ = std::move(choices);
  // An index out of range, such as the default -1, leaves the value empty.
  if (defaultIndex >= 0 && defaultIndex < static_cast<int>(choices_.size()))
    SetValueWithoutNotify(choices_[static_cast<size_t>(defaultIndex)]);
  RegisterCallback<ClickEvent>([this](ClickEvent&) {
    if (enabledInHierarchy()) ShowMenu();
  });
}

// Keeps the value even if it is no longer a choice, and index() then gives -1. The menu keeps its
// old items until the next ShowMenu.
void DropdownField::SetChoices(std::vector<std::string> choices) { choices_ = std::move(choices); }

int DropdownField::index() const {
  // With duplicate choices the first match counts.
  for (size_t i = 0; i < choices_.size(); ++i)
    if (choices_[i] == value()) return static_cast<int>(i);
  return -1;
}

void DropdownField::SetIndex(int i) {
  if (i < 0 || i >= static_cast<int>(choices_.size())) return;
  SetValue(choices_[static_cast<size_t>(i)]);
}

void DropdownField::ShowMenu() {
  menu_->Clear();
  for (size_t i = 0; i < choices_.size(); ++i) {
    const int index = static_cast<int>(i);
    // The menu item may outlive the field; its action then does nothing. It carries the index,
    // which SetIndex checks against the choices at the time of selection.
    Ref<DropdownField> self(this);
    menu_->AppendAction(choices_[i], [self, index] {
      if (self) self->SetIndex(index);
    }, choices_[i] == value());
  }
  menu_->Open();
}

}  // namespace pf::tk
