#pragma once
// A tween set up on a node by a template: what it animates, its end value, its duration and
// delay, and whether it plays on start. Play() creates the tween (targeting this component's
// node, so Tweens::Kill of the transform or graphic stops it); it plays once.
//
// Prefab type "TweenAnimation": "animationType" ("LocalMove", "Move", "Scale", "Fade",
// "Color" or a number), "endValueV3" ([x, y, z]: moves and scale), "endValueFloat" (fade),
// "endValueColor" (colour), "duration", "delay", "autoPlay".
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class Tween;

class TweenAnimation : public Component {
 public:
  enum class AnimationType { LocalMove = 0, Move = 1, Scale = 2, Fade = 3, Color = 4 };

  static void RegisterType();

  AnimationType animationType = AnimationType::LocalMove;
  Vec3 endValueV3;
  float endValueFloat = 0;
  pf::Color endValueColor = pf::Color::white();
  float duration = 1.0f;
  float delay = 0;
  bool autoPlay = true;

  // The tween of the component's settings; null when its target is missing (fade and colour
  // need a graphic, or a canvas group for fade, on the node).
  Tween* Play();
  void Start() override;
};

}  // namespace pf
