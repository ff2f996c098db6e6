/*
 * Prepares the node's tweens once, then counts down in Update until the node is destroyed. Calling
 * Show again restarts the countdown.
 */
#include "ui/widgets/HitHUD.h"

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/TweenAnimation.h"

namespace hm {

void HitHUD::InitAnimation() {
  // Awake may follow an explicit call; a second pass would add the position and the durations
  // twice.
  if (initialised_ || !node()) return;
  initialised_ = true;
  const pf::Vec3 local = node()->transform()->localPosition();
  for (pf::TweenAnimation* a : node()->GetComponents<pf::TweenAnimation>()) {
    if (a->animationType == pf::TweenAnimation::AnimationType::LocalMove) a->endValueV3 = a->endValueV3 + local;
    duration += a->duration + a->delay;
  }
}

void HitHUD::Show(float showDuration) {
  if (!node()) return;
  node()->SetActive(true);
  remaining_ = showDuration + 1.0f;
}

void HitHUD::Update() {
  if (remaining_ < 0) return;
  const pf::World* w = pf::World::Current();
  remaining_ -= w ? w->clock().deltaTime() : 0.0f;
  if (remaining_ <= 0) {
    // Back to idle, so a further Update before the node is really gone does not destroy it again.
    remaining_ = -1;
    pf::Destroy(node());
  }
}

}  // namespace hm
