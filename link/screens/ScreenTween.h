#pragma once
// A managed tween of one float value from its value at the start to `end`, bound to a target
// object (killed with it, and found by TweenManager::Kill(target)).
#include <functional>

#include "platform/core/Object.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace hm {

class ScreenTween {
 public:
  static pf::Tween* To(pf::Object* target, std::function<float()> get, std::function<void(float)> set, float end,
                       float duration, pf::Ease ease);
};

}  // namespace hm
