#pragma once
// Animator-state hook: when the state is left, broadcasts InvokeEventName to the Lua UI
// manager, as OnAnimationStart does on entering.
#include <string>

#include "ui/link/OnAnimationStart.h"

namespace hm {

class OnAnimationEnd {
 public:
  std::string InvokeEventName;

  void OnStateExit() const { OnAnimationStart::Broadcast(InvokeEventName); }
};

}  // namespace hm
