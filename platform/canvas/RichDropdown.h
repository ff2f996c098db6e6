#pragma once
// A dropdown of text options with a rich text caption. The option list is not shown as a
// popup: scripts and tests set the value. The value is the selected option's index, kept
// within the options (0 without any); onValueChanged hears real changes made through
// SetValue. ClearSelection selects nothing (value -1, without notification) until the next
// set or change of the options. The caption shows the selected option's text (empty without
// options or selection).
//
// Prefab type "RichDropdown": the Selectable fields, "options" (texts), "value",
// "captionText" (the node of the caption's rich text label).
#include <string>
#include <vector>

#include "platform/canvas/RichText.h"
#include "platform/canvas/Selectable.h"
#include "platform/core/UIEvent.h"

namespace pf {

class RichDropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    bool operator==(const OptionData&) const = default;
  };

  Ref<RichText> captionText;
  UIEvent<int> onValueChanged;

  const std::vector<OptionData>& options() const { return options_; }
  // The value is kept within the new options, without notification.
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  int value() const { return value_; }
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  void ClearSelection();
  // Shows the selected option's text in the caption.
  void RefreshShownValue();

  void OnEnable() override;

 private:
  friend class CanvasTypes;  // registers the private fields
  void Set(int value, bool notify);
  int Clamp(int value) const;

  std::vector<OptionData> options_;
  int value_ = 0;
};

}  // namespace pf
