#pragma once
// Ease curves: t in 0..1 to the fraction of the change applied (0 at t = 0, 1 at t = 1; the
// back and elastic curves overshoot in between).
#include <array>

namespace pf {

enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce
};

class Easing {
 public:
  static constexpr float kBackOvershoot = 1.70158f;
  // The curves' names, in the order of Ease.
  static constexpr std::array<const char*, 31> kNames = {
      "Linear",    "InSine",    "OutSine",   "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad", "InCubic",
      "OutCubic",  "InOutCubic", "InQuart",  "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",  "InOutQuint",
      "InExpo",    "OutExpo",   "InOutExpo", "InCirc",       "OutCirc",   "InOutCirc",  "InElastic", "OutElastic",
      "InOutElastic", "InBack", "OutBack",   "InOutBack",    "InBounce",  "OutBounce",  "InOutBounce"};
  static float Evaluate(Ease ease, float t);
};

}  // namespace pf
