#pragma once
// A behaviour attached to an animator state: it hears when its animator enters and leaves the
// state. Behaviour types register like components (ComponentFields::Register<T>("Name") with
// their fields), so controller assets can name them; each animator makes its own instances.
#include <string>

#include "platform/core/Component.h"

namespace pf {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float length = 1.0f;  // seconds of one pass
  bool loop = false;
  // Passes played, fractional (1.5: one and a half passes).
  float normalizedTime = 0;
  bool IsName(const std::string& n) const { return n == name; }
};

class StateMachineBehaviour : public Component {
 public:
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
  }
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
  }
};

}  // namespace pf
