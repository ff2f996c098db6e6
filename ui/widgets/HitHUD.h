#pragma once
// A hit number that destroys itself. InitAnimation (at creation) makes each local-move tween
// animation on its node relative to the node's position and adds every animation's duration
// and delay to `duration`; Show(d) activates the node and destroys it d + 1 s later.
#include "platform/core/Component.h"

namespace hm {

class HitHUD : public pf::Component {
 public:
  float duration = 1;

  void InitAnimation();
  void Show(float showDuration);
  // Seconds until the node goes; negative while no Show is pending.
  float remaining() const { return remaining_; }

  void Awake() override { InitAnimation(); }
  void Update() override;

 private:
  bool initialised_ = false;
  float remaining_ = -1;
};

}  // namespace hm
