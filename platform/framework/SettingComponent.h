#pragma once
// The setting service (local preferences): a Setting store, loaded when the component
// wakes, with its file set beforehand (SetFile) or "settings.json" in the working folder.
#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/Setting.h"

namespace pf {

class SettingComponent : public FrameworkComponent, public Setting {
 public:
  SettingComponent() { RegisterAs(this); }
  void Awake() override;
};

}  // namespace pf
