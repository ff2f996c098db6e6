#pragma once
// A tween of one value: it reads the start value when it starts and applies
// start + (end - start) x eased fraction at every step.
#include <functional>

#include "platform/tween/Tween.h"

namespace pf {

class Tweener : public Tween {
 public:
  // startup reads the start value; apply sets the value for an eased fraction (which may leave
  // 0..1 for overshooting eases).
  Tweener(float duration, Ease ease, std::function<void()> startup, std::function<void(float)> apply);

 protected:
  void Startup() override;
  void Goto(double prev, double pos) override;

 private:
  std::function<void()> startup_;
  std::function<void(float)> apply_;
};

}  // namespace pf
