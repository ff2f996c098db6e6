#pragma once
// Value controls. Setting `value` to a different value, while the control is in a panel, takes
// a pooled ChangeEvent<T> (previous, new), stores the value and sends the event to the control;
// outside a panel the value is stored without an event. SetValueWithoutNotify stores it
// without an event.
//   BaseField<T>: a label (shown in a Label child when not empty) and the value.
//   Toggle (bool, flipped by a click), RadioButton (bool; a click sets it true and turns its
//   radio-button siblings off), RadioButtonGroup (int, the index of its chosen button, -1 for
//   none), TextField (text; focusable, typing edits it), DropdownField (the chosen text of its
//   choices; a click fills and opens its DropdownMenu).
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/TextElement.h"

namespace pf::tk {

template <typename T>
class BaseField : public BindableElement {
 public:
  explicit BaseField(std::string label = {}) {
    AddToClassList(ControlClass("base-field"));
    SetLabel(std::move(label));
  }

  const T& value() const { return value_; }
  void SetValue(T v) {
    if (v == value_) return;
    if (panel()) {
      auto e = ChangeEvent<T>::GetPooled(value_, v);
      e->SetTarget(this);
      SetValueWithoutNotify(std::move(v));
      SendEvent(*e);
    } else {
      SetValueWithoutNotify(std::move(v));
    }
  }
  virtual void SetValueWithoutNotify(T v) {
    value_ = std::move(v);
    MarkDirtyRepaint();
  }
  int RegisterValueChangedCallback(std::function<void(ChangeEvent<T>&)> fn) {
    return RegisterCallback<ChangeEvent<T>>(std::move(fn));
  }
  void UnregisterValueChangedCallback(int id) { UnregisterCallback<ChangeEvent<T>>(id); }

  const std::string& label() const { return label_; }
  void SetLabel(std::string text) {
    label_ = std::move(text);
    if (label_.empty()) {
      if (labelElement_) labelElement_->RemoveFromHierarchy();
      labelElement_.Reset();
      return;
    }
    if (!labelElement_) {
      labelElement_ = VisualElement::Create<Label>();
      labelElement_->AddToClassList(ControlClass("base-field", "label"));
      hierarchy().Insert(0, labelElement_.Get());
    }
    labelElement_->SetText(label_);
  }
  Label* labelElement() const { return labelElement_.Get(); }

 protected:
  T value_{};

 private:
  std::string label_;
  Ref<Label> labelElement_;
};

class Toggle : public BaseField<bool> {
 public:
  explicit Toggle(std::string label = {});
  std::string_view typeName() const override { return "Toggle"; }
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  VisualElement* checkmark() const { return checkmark_.Get(); }
  void SetValueWithoutNotify(bool v) override;

 private:
  std::string text_;
  Ref<VisualElement> checkmark_;
  Ref<Label> textElement_;
};

class RadioButton : public BaseField<bool> {
 public:
  explicit RadioButton(std::string label = {});
  std::string_view typeName() const override { return "RadioButton"; }
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  void SetValueWithoutNotify(bool v) override;

 private:
  std::string text_;
};

class RadioButtonGroup : public BaseField<int> {
 public:
  explicit RadioButtonGroup(std::string label = {}, std::vector<std::string> choices = {});
  std::string_view typeName() const override { return "RadioButtonGroup"; }
  const std::vector<std::string>& choices() const { return choices_; }
  // Makes one RadioButton per choice (the old ones go).
  void SetChoices(std::vector<std::string> choices);
  void SetValueWithoutNotify(int v) override;

 private:
  std::vector<Ref<RadioButton>> buttons_;
  std::vector<std::string> choices_;
  bool syncing_ = false;
};

class TextField : public BaseField<std::string> {
 public:
  explicit TextField(std::string label = {});
  std::string_view typeName() const override { return "TextField"; }
  const std::string& text() const { return value(); }
  void SetText(std::string t) { SetValue(std::move(t)); }
  bool multiline = false;
  bool isPasswordField = false;
  bool isReadOnly = false;
  int maxLength = -1;  // code points; -1: no limit
  // Text typed this frame: code points are appended, "\b" removes the last one, "\n" ends the
  // editing (blur) unless multiline.
  void ReceiveTypedText(std::string_view typed) override;
};

// The menu a DropdownField fills with its choices: items with an action each.
class DropdownMenu : public Object {
 public:
  struct Item {
    std::string name;
    std::function<void()> action;
    bool checked = false;
    bool separator = false;
  };
  DropdownMenu() : Object("DropdownMenu") {}
  void AppendAction(std::string name, std::function<void()> action, bool checked = false);
  void AppendSeparator();
  void Clear() { items_.clear(); }
  const std::vector<Item>& MenuItems() const { return items_; }
  bool isOpen() const { return open_; }
  void Open() { open_ = true; }
  void Close() { open_ = false; }
  // Runs the action of the item with that name and closes; false when there is none.
  bool Select(std::string_view name);

 private:
  std::vector<Item> items_;
  bool open_ = false;
};

class DropdownField : public BaseField<std::string> {
 public:
  explicit DropdownField(std::string label = {}, std::vector<std::string> choices = {}, int defaultIndex = -1);
  std::string_view typeName() const override { return "DropdownField"; }
  const std::vector<std::string>& choices() const { return choices_; }
  void SetChoices(std::vector<std::string> choices);
  // Index of the value in the choices, -1 when it is none of them.
  int index() const;
  void SetIndex(int i);
  DropdownMenu& menu() { return *menu_; }
  // Fills the menu with the choices and opens it.
  void ShowMenu();

 private:
  std::vector<std::string> choices_;
  std::unique_ptr<DropdownMenu> menu_;
};

}  // namespace pf::tk
