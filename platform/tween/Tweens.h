#pragma once
// Factories of tweens and the global controls. Every factory registers the tween with the
// TweenManager; it starts stepping with the next frame. Shortcut tweens target the object
// they change (Kill(target) finds them) and use the default ease unless one is set.
#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace pf {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Transform;

class Tweens {
 public:
  static constexpr Ease kDefaultEase = Ease::OutQuad;

  // A value read through getter at the start and written through setter each step.
  static Tween* To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  static Tween* To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration);
  static Tween* To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration);
  static Tween* To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
  // From one value to another, handed to setter each step.
  static Tween* Float(float from, float to, float duration, std::function<void(float)> setter);

  static Tween* Move(Transform* target, Vec3 endValue, float duration);
  static Tween* LocalMove(Transform* target, Vec3 endValue, float duration);
  static Tween* AnchorPos(RectTransform* target, Vec2 endValue, float duration);
  static Tween* Scale(Transform* target, Vec3 endValue, float duration);
  static Tween* Scale(Transform* target, float endValue, float duration);
  // To the rotation of the Euler angles, the short way round.
  static Tween* Rotate(Transform* target, Vec3 endEuler, float duration);
  static Tween* LocalRotate(Transform* target, Vec3 endEuler, float duration);
  // To the rotation that looks from the target's position at the start towards `towards`
  // (forward at the point, up as close to `up` as possible), the short way round. A point at
  // the target's own position leaves the rotation as it is.
  static Tween* LookAt(Transform* target, Vec3 towards, float duration, Vec3 up = Vec3::up());
  static Tween* Fade(CanvasGroup* target, float endAlpha, float duration);
  static Tween* Fade(Graphic* target, float endAlpha, float duration);
  static Tween* ColorTo(Graphic* target, Color endValue, float duration);
  static Tween* FillAmount(Image* target, float endValue, float duration);

  static Sequence* NewSequence();

  // By target, or all; each returns how many tweens it affected.
  static int Kill(const Object* target, bool complete = false);
  static int Complete(const Object* target);
  static int KillAll(bool complete = false);
  static int CompleteAll();
  static bool IsTweening(const Object* target);
};

}  // namespace pf
