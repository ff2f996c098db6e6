/*
 * Converts a position in seconds to an eased fraction and hands it to the apply function.
 */
#include "platform/tween/Tweener.h"

namespace pf {

Tweener::Tweener(float duration, Ease ease, std::function<void()> startup, std::function<void(float)> apply)
    : Tween(duration, ease), startup_(std::move(startup)), apply_(std::move(apply)) {}

void Tweener::Startup() {
  if (startup_) startup_();
}

void Tweener::Goto(double, double pos) {
  if (!apply_) return;
  const float d = duration();
  // A zero duration goes straight to the end value, without a division by zero.
  const float f = d > 0 ? Easing::Evaluate(ease(), static_cast<float>(LocalTime(pos) / d)) : 1.0f;
  apply_(f);
}

}  // namespace pf
