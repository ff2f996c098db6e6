#pragma once
// Animator-state hook: when the state is entered, broadcasts InvokeEventName to the Lua UI
// manager (its "Broadcast", called as a method with the name as a Lua string). An empty name
// makes no call.
#include <string>

namespace hm {

class OnAnimationStart {
 public:
  std::string InvokeEventName;

  void OnStateEnter() const { Broadcast(InvokeEventName); }

  // UIManager:GetInstance():Broadcast(name), with name passed as a value.
  static void Broadcast(const std::string& name);
};

}  // namespace hm
