#pragma once
// Animator-state hook: when the animator enters the state, broadcasts InvokeEventName to the Lua
// UI manager (its "Broadcast", called as a method with the name as a Lua string). An empty name
// makes no call. State behaviour type "OnAnimationStart" with the field "InvokeEventName".
#include <string>

#include "platform/engine/StateMachineBehaviour.h"

namespace hm {

class OnAnimationStart : public pf::StateMachineBehaviour {
 public:
  static void RegisterType();

  std::string InvokeEventName;

  void OnStateEnter(pf::Animator& animator, const pf::AnimatorStateInfo& state, int layerIndex) override;

  // UIManager:GetInstance():Broadcast(name), with name passed as a value.
  static void Broadcast(const std::string& name);
};

}  // namespace hm
