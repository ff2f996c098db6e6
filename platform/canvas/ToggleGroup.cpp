/*
 * Keeps toggles exclusive by switching the others off whenever one reports that it turned on.
 * Those calls go back through each toggle's own Set, which in turn asks AnyTogglesOn and
 * allowSwitchOff whether it may go off. Order in the list is registration order, which decides
 * what counts as first.
 */
#include "platform/canvas/ToggleGroup.h"

#include <algorithm>

#include "platform/canvas/Toggle.h"

namespace pf {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (!toggle) return;
  for (auto& t : toggles_)
    if (t.Get() == toggle) return;
  toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Empty references are dropped along with the given toggle, so the list sheds destroyed toggles.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [&](const Ref<Toggle>& t) { return !t || t.Get() == toggle; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Iterates over a copy because listeners run inside the loop and may register or unregister
  // toggles.
  const auto snapshot = toggles_;
  for (auto& t : snapshot) {
    Toggle* other = t.Get();
    if (!other || other == toggle) continue;
    if (sendCallback) {
      other->SetIsOn(false);
    } else {
      other->SetIsOnWithoutNotify(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& t : toggles_)
    if (t && t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.Get());
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool old = allowSwitchOff;
  // Without this, the last toggle to go off would find no other on and switch itself back on.
  allowSwitchOff = true;
  const auto snapshot = toggles_;
  for (auto& t : snapshot) {
    if (!t) continue;
    if (sendCallback) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  for (auto& t : toggles_) {
    if (t) {
      t->SetIsOn(true);
      return;
    }
  }
}

}  // namespace pf
