/*
 * Loads the settings when the component wakes, replacing any values set earlier.
 */
#include "platform/framework/SettingComponent.h"

namespace pf {

void SettingComponent::Awake() {
  if (File().empty()) SetFile("settings.json");
  Load();
}

}  // namespace pf
