#pragma once
// At most one toggle of the group is on; unless allowSwitchOff, one stays on.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {

class Toggle;

class ToggleGroup : public Component {
 public:

  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Called by a toggle that turned on: turns the others off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Unless switching off is allowed, turns the first toggle on when none is.
  void EnsureValidState();

  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace pf
