#pragma once
// The press-scale animation of the button widgets, from begin to end over duration (scale
// factors of a base scale). Each frame, while the elapsed time is below the duration, the
// target's local scale becomes base x (begin + (end - begin) x elapsed / duration) and the
// elapsed time grows by the clock's fixed step; once it reaches the duration the scale becomes
// base x end and the animation ends. Start runs the first step at once; a frame runs at most
// one step.
#include <cstdint>

#include "platform/core/Math.h"

namespace pf {
class Transform;
}

namespace hm {

class PressScaleStep {
 public:
  // Replaces a running animation.
  void Start(pf::Transform* target, pf::Vec3 base, float begin, float end, float duration);
  // The frame's step, when one runs and this frame has not stepped yet.
  void Update(pf::Transform* target, pf::Vec3 base);
  void Stop() { running_ = false; }
  bool running() const { return running_; }

 private:
  void Advance(pf::Transform* target, pf::Vec3 base);

  bool running_ = false;
  float begin_ = 1, end_ = 1, duration_ = 0, t_ = 0;
  int64_t frame_ = -1;  // frame of the last step
};

}  // namespace hm
