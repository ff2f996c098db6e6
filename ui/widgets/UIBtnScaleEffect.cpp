#include "ui/widgets/UIBtnScaleEffect.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {
namespace {
int64_t FrameCount() { return pf::World::Current() ? pf::World::Current()->clock().frameCount() : 0; }
float FixedStep() { return pf::World::Current() ? pf::World::Current()->clock().fixedDeltaTime() : 0.02f; }
}  // namespace

pf::Transform* UIBtnScaleEffect::Target() const {
  if (pf::RectTransform* t = m_kTarget.Get()) return t;
  return node() ? node()->transform() : nullptr;
}

void UIBtnScaleEffect::Awake() {
  if (pf::Transform* t = Target()) baseScle = t->localScale();
}

void UIBtnScaleEffect::Restore() {
  step_.running = false;
  if (pf::Transform* t = Target()) t->SetLocalScale(baseScle);
}

void UIBtnScaleEffect::OnEnable() { Restore(); }
void UIBtnScaleEffect::OnDisable() { Restore(); }

void UIBtnScaleEffect::OnPointerDown(pf::PointerEventData&) { StartStep(1, pointerScale, _downDuration); }
void UIBtnScaleEffect::OnPointerUp(pf::PointerEventData&) { StartStep(pointerScale, 1, _upDuration); }

void UIBtnScaleEffect::StartStep(float begin, float end, float duration) {
  step_ = Step{true, begin, end, duration, 0, -1};
  Advance();
}

void UIBtnScaleEffect::Update() {
  if (step_.running && step_.frame != FrameCount()) Advance();
}

// One frame of the step: the scale for t, then t moves on by the fixed step.
void UIBtnScaleEffect::Advance() {
  pf::Transform* t = Target();
  if (!t) {
    step_.running = false;
    return;
  }
  step_.frame = FrameCount();
  if (step_.t < step_.duration) {
    const float k = std::clamp(step_.t / step_.duration, 0.0f, 1.0f);
    t->SetLocalScale(baseScle * (step_.begin + (step_.end - step_.begin) * k));
    step_.t += FixedStep();
    return;
  }
  t->SetLocalScale(baseScle * step_.end);
  step_.running = false;
}

}  // namespace hm
