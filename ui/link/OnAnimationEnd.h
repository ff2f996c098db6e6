#pragma once
// Animator-state hook: when the animator leaves the state, broadcasts InvokeEventName to the Lua
// UI manager, as OnAnimationStart does on entering. State behaviour type "OnAnimationEnd" with
// the field "InvokeEventName".
#include <string>

#include "platform/engine/StateMachineBehaviour.h"

namespace hm {

class OnAnimationEnd : public pf::StateMachineBehaviour {
 public:
  static void RegisterType();

  std::string InvokeEventName;

  void OnStateExit(pf::Animator& animator, const pf::AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace hm
