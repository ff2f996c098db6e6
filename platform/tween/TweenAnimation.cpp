/*
 * Exposes the component's fields to template data and turns them into a tween through the Tweens
 * factories. Start runs Play when autoPlay is set, and other code may run Play itself. Each call
 * builds a new tween from the field values of that moment, so later edits do not reach a tween
 * already made.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/assets/ComponentFields.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace pf {

void TweenAnimation::RegisterType() {
  // The static initialiser makes repeated calls register the type once.
  static const bool once = [] {
    ComponentFields::Register<TweenAnimation>("TweenAnimation")
        .Field("animationType", &TweenAnimation::animationType, EnumNames({"LocalMove", "Move", "Scale", "Fade", "Color"}))
        .Field("endValueV3", &TweenAnimation::endValueV3)
        .Field("endValueFloat", &TweenAnimation::endValueFloat)
        .Field("endValueColor", &TweenAnimation::endValueColor)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("autoPlay", &TweenAnimation::autoPlay);
    return true;
  }();
  (void)once;
}

Tween* TweenAnimation::Play() {
  Node* n = node();
  if (!n) return nullptr;
  Tween* t = nullptr;
  switch (animationType) {
    case AnimationType::LocalMove: t = Tweens::LocalMove(n->transform(), endValueV3, duration); break;
    case AnimationType::Move: t = Tweens::Move(n->transform(), endValueV3, duration); break;
    case AnimationType::Scale: t = Tweens::Scale(n->transform(), endValueV3, duration); break;
    case AnimationType::Fade:
      // A canvas group wins over a graphic on the same node; with neither, t stays null.
      if (auto* group = n->GetComponent<CanvasGroup>()) t = Tweens::Fade(group, endValueFloat, duration);
      else if (auto* g = n->GetComponent<Graphic>()) t = Tweens::Fade(g, endValueFloat, duration);
      break;
    case AnimationType::Color:
      if (auto* g = n->GetComponent<Graphic>()) t = Tweens::ColorTo(g, endValueColor, duration);
      break;
  }
  // The factories can return null, hence the test. The delay is in place before the tween's first
  // step.
  if (t && delay > 0) t->SetDelay(delay);
  return t;
}

void TweenAnimation::Start() {
  if (autoPlay) Play();
}

}  // namespace pf
