/*
 * Keeps a selected index in step with a list of option texts and copies the chosen text to the
 * caption. Each path that changes the options or the index ends in RefreshShownValue, and only Set
 * can raise onValueChanged.
 */
#include "platform/canvas/RichDropdown.h"

#include <algorithm>

namespace pf {

int RichDropdown::Clamp(int value) const {
  return options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
}

void RichDropdown::Set(int value, bool notify) {
  value = Clamp(value);
  if (value == value_) return;
  value_ = value;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void RichDropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  // A shorter list pulls the index back, e.g. from 4 to 2 with three options; a cleared selection
  // (-1) becomes 0.
  value_ = Clamp(value_);
  RefreshShownValue();
}

void RichDropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t});
  value_ = Clamp(value_);
  RefreshShownValue();
}

void RichDropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void RichDropdown::ClearSelection() {
  value_ = -1;
  RefreshShownValue();
}

void RichDropdown::RefreshShownValue() {
  RichText* caption = captionText.Get();
  if (!caption) return;
  const bool none = value_ < 0 || value_ >= static_cast<int>(options_.size());
  caption->SetText(none ? std::string() : options_[static_cast<size_t>(value_)].text);
}

void RichDropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

}  // namespace pf
