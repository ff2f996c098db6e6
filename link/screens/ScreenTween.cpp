/*
 * Builds a float tween from getter and setter callbacks and gives its ownership to the tween
 * manager.
 */
#include "link/screens/ScreenTween.h"

#include <memory>

#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweener.h"

namespace hm {

pf::Tween* ScreenTween::To(pf::Object* target, std::function<float()> get, std::function<void(float)> set, float end,
                           float duration, pf::Ease ease) {
  // Shared by both callbacks: from a start of 2 to an end of 10, f = 0.25 sets 4.
  auto start = std::make_shared<float>(0.0f);
  auto tween = std::make_unique<pf::Tweener>(
      duration, ease, [start, get] { *start = get(); },
      [start, set, end](float f) { set(*start + (end - *start) * f); });
  pf::Tween* t = pf::TweenManager::Instance().Add(std::move(tween));
  if (t != nullptr) t->SetTarget(target);
  return t;
}

}  // namespace hm
