#pragma once
// Ease curves: t in 0..1 to the fraction of the change applied (0 at t = 0, 1 at t = 1; the
// back and elastic curves overshoot in between).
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
  static float Evaluate(Ease ease, float t);
};

}  // namespace pf
