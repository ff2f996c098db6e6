/*
 * Builds tweens from a way to read a value and a way to write it, and hands them to the
 * TweenManager. Value factories end in Make; those for components pass through Shortcut, which
 * guards against a destroyed target. Rotations take their own path, because they interpolate on
 * the sphere and work out their end at the start. In both, a shared start value links the two
 * lambdas: startup fills it and each step reads it.
 */
#include "platform/tween/Tweens.h"

#include <memory>

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace pf {
namespace {

// The fraction is not clamped, so overshooting eases pass the end: Mix(0, 10, 1.1) gives 11.
float Mix(float a, float b, float f) { return a + (b - a) * f; }
Vec2 Mix(Vec2 a, Vec2 b, float f) { return a + (b - a) * f; }
Vec3 Mix(Vec3 a, Vec3 b, float f) { return a + (b - a) * f; }
Color Mix(Color a, Color b, float f) { return a + (b - a) * f; }

template <typename T>
Tween* Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  // Calling an empty std::function throws, so it is refused here rather than in the middle of a
  // frame.
  if (!getter || !setter) {
    Log::Error("[Tweens.To] Missing getter or setter");
    return nullptr;
  }
  // Held by shared_ptr because both lambdas need the same storage; captured by value, the setter's
  // copy would never see what the getter read.
  auto start = std::make_shared<T>();
  auto t = std::make_unique<Tweener>(
      duration, Tweens::kDefaultEase, [getter, start] { *start = getter(); },
      [setter, start, end](float f) { setter(Mix(*start, end, f)); });
  return TweenManager::Instance().Add(std::move(t));
}

// A tween of a component's value that does nothing once the component is gone.
template <typename C, typename T>
Tween* Shortcut(C* target, const char* who, T (*get)(C&), void (*set)(C&, T), T end, float duration) {
  if (!target) {
    Log::Error(Cat("[Tweens.", who, "] No target"));
    return nullptr;
  }
  Ref<C> ref(target);
  // T is given explicitly because it cannot be deduced from a lambda. If the component is gone,
  // the getter's T{} is never shown, since the setter then writes nothing.
  Tween* t = Make<T>([ref, get]() { return ref ? get(*ref.Get()) : T{}; },
                     [ref, set](T v) {
                       if (C* c = ref.Get()) set(*c, v);
                     },
                     end, duration);
  // Matching is by pointer, so Kill needs this very component, not another one on its node.
  if (t) t->SetTarget(target);
  return t;
}

// A rotation tween; `end` is worked out when the tween starts, from the target then.
Tween* Rotation(Transform* target, const char* who, bool local, std::function<Quat(const Transform&)> endOf,
                float duration) {
  if (!target) {
    Log::Error(Cat("[Tweens.", who, "] No target"));
    return nullptr;
  }
  Ref<Transform> ref(target);
  auto start = std::make_shared<Quat>();
  auto endAt = std::make_shared<Quat>();
  auto t = std::make_unique<Tweener>(
      duration, Tweens::kDefaultEase,
      [ref, start, endAt, local, endOf] {
        // Start and end are read at the same moment, after any delay, so an end that depends on
        // the target uses its pose at that time.
        if (Transform* tr = ref.Get()) {
          *start = local ? tr->localRotation() : tr->rotation();
          *endAt = endOf(*tr);
        }
      },
      [ref, start, endAt, local](float f) {
        Transform* tr = ref.Get();
        if (!tr) return;
        // Unclamped for the sake of overshooting eases; normalising keeps rounding errors from
        // leaving a quaternion that is not of unit length.
        const Quat q = Quat::SlerpUnclamped(*start, *endAt, f).normalized();
        if (local) {
          tr->SetLocalRotation(q);
        } else {
          tr->SetRotation(q);
        }
      });
  Tween* out = TweenManager::Instance().Add(std::move(t));
  out->SetTarget(target);
  return out;
}

}  // namespace

// These set no target, so Kill by target finds them only after the caller uses SetTarget.
Tween* Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) { return Make(g, s, end, d); }
Tween* Tweens::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) { return Make(g, s, end, d); }
Tween* Tweens::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) { return Make(g, s, end, d); }
Tween* Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) { return Make(g, s, end, d); }

Tween* Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
  // The getter returns a constant, so the start does not depend on what the setter has written so
  // far.
  return Make<float>([from] { return from; }, std::move(setter), to, duration);
}

Tween* Tweens::Move(Transform* target, Vec3 end, float duration) {
  // Explicit template arguments let the lambdas, which capture nothing, convert to plain function
  // pointers.
  return Shortcut<Transform, Vec3>(
      target, "Move", [](Transform& t) { return t.position(); }, [](Transform& t, Vec3 v) { t.SetPosition(v); }, end,
      duration);
}

Tween* Tweens::LocalMove(Transform* target, Vec3 end, float duration) {
  return Shortcut<Transform, Vec3>(
      target, "LocalMove", [](Transform& t) { return t.localPosition(); },
      [](Transform& t, Vec3 v) { t.SetLocalPosition(v); }, end, duration);
}

Tween* Tweens::AnchorPos(RectTransform* target, Vec2 end, float duration) {
  return Shortcut<RectTransform, Vec2>(
      target, "AnchorPos", [](RectTransform& t) { return t.anchoredPosition(); },
      [](RectTransform& t, Vec2 v) { t.SetAnchoredPosition(v); }, end, duration);
}

Tween* Tweens::Scale(Transform* target, Vec3 end, float duration) {
  return Shortcut<Transform, Vec3>(
      target, "Scale", [](Transform& t) { return t.localScale(); }, [](Transform& t, Vec3 v) { t.SetLocalScale(v); },
      end, duration);
}

Tween* Tweens::Scale(Transform* target, float end, float duration) { return Scale(target, Vec3(end, end, end), duration); }

Tween* Tweens::Rotate(Transform* target, Vec3 endEuler, float duration) {
  // Only the final orientation survives the conversion: from zero, 270 degrees about one axis is
  // reached by turning 90 degrees the other way.
  const Quat end = Quat::Euler(endEuler);
  return Rotation(target, "Rotate", false, [end](const Transform&) { return end; }, duration);
}

Tween* Tweens::LocalRotate(Transform* target, Vec3 endEuler, float duration) {
  const Quat end = Quat::Euler(endEuler);
  return Rotation(target, "LocalRotate", true, [end](const Transform&) { return end; }, duration);
}

Tween* Tweens::LookAt(Transform* target, Vec3 towards, float duration, Vec3 up) {
  return Rotation(
      target, "LookAt", false,
      [towards, up](const Transform& t) {
        const Vec3 d = towards - t.position();
        // A vector shorter than about 1e-6 has no usable direction; returning the current rotation
        // makes start and end equal.
        return d.sqrMagnitude() < 1e-12f ? t.rotation() : Quat::LookRotation(d, up);
      },
      duration);
}

Tween* Tweens::Fade(CanvasGroup* target, float end, float duration) {
  return Shortcut<CanvasGroup, float>(
      target, "Fade", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; }, end,
      duration);
}

Tween* Tweens::Fade(Graphic* target, float end, float duration) {
  // Writes alpha alone, leaving red, green and blue to other code.
  return Shortcut<Graphic, float>(
      target, "Fade", [](Graphic& g) { return g.color.a; }, [](Graphic& g, float v) { g.color.a = v; }, end, duration);
}

Tween* Tweens::ColorTo(Graphic* target, Color end, float duration) {
  // Writes all four channels, alpha included, so with a Fade running on the same graphic the one
  // stepped later in the frame decides the alpha.
  return Shortcut<Graphic, Color>(
      target, "ColorTo", [](Graphic& g) { return g.color; }, [](Graphic& g, Color v) { g.color = v; }, end, duration);
}

Tween* Tweens::FillAmount(Image* target, float end, float duration) {
  return Shortcut<Image, float>(
      target, "FillAmount", [](Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); },
      end, duration);
}

Sequence* Tweens::NewSequence() {
  auto s = std::make_unique<Sequence>();
  // The downcast holds because Add returns the very object it was given.
  return static_cast<Sequence*>(TweenManager::Instance().Add(std::move(s)));
}

int Tweens::Kill(const Object* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }
int Tweens::Complete(const Object* target) { return TweenManager::Instance().Complete(target); }
int Tweens::KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }
int Tweens::CompleteAll() { return TweenManager::Instance().CompleteAll(); }
// Delayed and paused tweens count as well; those inside a sequence do not, as the manager no
// longer lists them.
bool Tweens::IsTweening(const Object* target) { return !TweenManager::Instance().TweensOf(target).empty(); }

}  // namespace pf
