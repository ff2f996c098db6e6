/*
 * Steps a scale by the clock's fixed step through Advance, keeping only factors, elapsed time and
 * last frame, so the caller passes the target and base scale each time.
 */
#include "ui/widgets/PressScaleStep.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace hm {
namespace {
int64_t FrameCount() { return pf::World::Current() ? pf::World::Current()->clock().frameCount() : 0; }
float FixedStep() { return pf::World::Current() ? pf::World::Current()->clock().fixedDeltaTime() : 0.02f; }
}  // namespace

void PressScaleStep::Start(pf::Transform* target, pf::Vec3 base, float begin, float end, float duration) {
  running_ = true;
  begin_ = begin;
  end_ = end;
  duration_ = duration;
  t_ = 0;
  frame_ = -1;
  Advance(target, base);
}

void PressScaleStep::Update(pf::Transform* target, pf::Vec3 base) {
  if (running_ && frame_ != FrameCount()) Advance(target, base);
}

void PressScaleStep::Advance(pf::Transform* target, pf::Vec3 base) {
  if (!target) {
    running_ = false;
    return;
  }
  frame_ = FrameCount();
  // With a duration of 0.05 and a step of 0.02, three steps run at 0, 0.02 and 0.04, and the
  // fourth sets the end scale. A duration of 0 goes straight to the end, so there is no division
  // by zero.
  if (t_ < duration_) {
    const float k = std::clamp(t_ / duration_, 0.0f, 1.0f);
    target->SetLocalScale(base * (begin_ + (end_ - begin_) * k));
    t_ += FixedStep();
    return;
  }
  target->SetLocalScale(base * end_);
  running_ = false;
}

}  // namespace hm
