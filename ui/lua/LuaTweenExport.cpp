/*
 * Binds the tween library to a Lua state, so that scripts can start tweens, shape them and stop
 * them again by target. The factories under pf.Tweens hand back a tween, or null when the thing to
 * animate is missing, and scripts continue on that object through the pf.Tween methods. Tween is
 * bound before Tweener and Sequence, which name it as their base class. The last part publishes
 * the easing function and the two enumerations that the settings take.
 */
#include "ui/lua/LuaTweenExport.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaClass.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"
#include "platform/tween/Tweens.h"
#include "ui/lua/LuaDelegates.h"

namespace hm {

// T and Fn are used down to the end of the method: T is also the type of the null results in
// pf.Tweens, and Fn carries each Lua function that a tween or sequence calls back.
void LuaTweenExport::Register(pf::LuaState& state) {
  using T = pf::Tween;
  using Fn = LuaDelegate::TweenCallback;
  // SetLoops and Kill are each bound once per parameter list, so a script may leave out the loop
  // type or the complete flag. The loop type comes in as an int and is cast to the enumeration.
  // Callback functions are moved into the tween, which holds them from then on.
  pf::LuaClass<T, pf::Object>(state, "pf.Tween")
      .Method("SetEase", [](T* t, pf::Ease e) { return t->SetEase(e); })
      .Method("SetDelay", &T::SetDelay)
      .Method("SetLoops", [](T* t, int loops) { return t->SetLoops(loops); })
      .Method("SetLoops", [](T* t, int loops, int type) { return t->SetLoops(loops, static_cast<T::LoopType>(type)); })
      .Method("SetUpdate", &T::SetUpdate)
      .Method("SetTarget", &T::SetTarget)
      .Method("SetAutoKill", &T::SetAutoKill)
      .Method("OnStart", [](T* t, Fn fn) { return t->OnStart(std::move(fn)); })
      .Method("OnUpdate", [](T* t, Fn fn) { return t->OnUpdate(std::move(fn)); })
      .Method("OnComplete", [](T* t, Fn fn) { return t->OnComplete(std::move(fn)); })
      .Method("OnKill", [](T* t, Fn fn) { return t->OnKill(std::move(fn)); })
      .Method("Kill", [](T* t) { t->Kill(); })
      .Method("Kill", [](T* t, bool complete) { t->Kill(complete); })
      .Method("Complete", &T::Complete)
      .Method("Pause", &T::Pause)
      .Method("Play", &T::Play)
      .Method("IsActive", &T::IsActive)
      .Method("IsPlaying", &T::IsPlaying)
      .Method("IsComplete", &T::IsComplete)
      .Property("duration", &T::duration)
      .Property("delay", &T::delay)
      .Property("loops", &T::loops)
      .Property("elapsed", &T::elapsed)
      .Property("target", &T::target);
  // Has no members of its own; it exists so that a Tweener reaches Lua as a type that derives from
  // pf.Tween.
  pf::LuaClass<pf::Tweener, T>(state, "pf.Tweener");
  using S = pf::Sequence;
  // Settings such as SetEase or OnComplete come from the Tween base, so only the calls that place
  // tweens, gaps and callbacks are bound here.
  pf::LuaClass<S, T>(state, "pf.Sequence")
      .Method("Append", &S::Append)
      .Method("Join", &S::Join)
      .Method("Insert", &S::Insert)
      .Method("AppendInterval", &S::AppendInterval)
      .Method("AppendCallback", [](S* s, Fn fn) { return s->AppendCallback(std::move(fn)); })
      .Method("InsertCallback", [](S* s, float at, Fn fn) { return s->InsertCallback(at, std::move(fn)); });

  using W = pf::Tweens;
  // Bound on void because there is no instance: these are plain functions called on the table.
  // Shortcuts test their target first and return null without calling the tween library. Names
  // bound twice differ in parameter types, as Scale does with a vector or a single number.
  pf::LuaClass<void>(state, "pf.Tweens")
      .Function("To",
                [](LuaDelegate::TweenGetterFloat getter, LuaDelegate::TweenSetterFloat setter, float end, float d) {
                  // Both functions are required, one to read the value and one to write it. The
                  // cast gives this return the type T*, since all returns of a lambda without a
                  // declared result type must agree.
                  if (!getter || !setter) return static_cast<T*>(nullptr);
                  return W::To(std::move(getter), std::move(setter), end, d);
                })
      .Function("Float",
                [](float from, float to, float d, LuaDelegate::TweenSetterFloat setter) {
                  // Only the setter can be missing here, because the start value is passed in as a
                  // number instead of being read through a getter.
                  if (!setter) return static_cast<T*>(nullptr);
                  return W::Float(from, to, d, std::move(setter));
                })
      .Function("Move", [](pf::Transform* t, pf::Vec3 v, float d) { return t ? W::Move(t, v, d) : nullptr; })
      .Function("LocalMove", [](pf::Transform* t, pf::Vec3 v, float d) { return t ? W::LocalMove(t, v, d) : nullptr; })
      .Function("AnchorPos",
                [](pf::RectTransform* t, pf::Vec2 v, float d) { return t ? W::AnchorPos(t, v, d) : nullptr; })
      .Function("Scale", [](pf::Transform* t, pf::Vec3 v, float d) { return t ? W::Scale(t, v, d) : nullptr; })
      .Function("Scale", [](pf::Transform* t, float v, float d) { return t ? W::Scale(t, v, d) : nullptr; })
      .Function("Rotate", [](pf::Transform* t, pf::Vec3 v, float d) { return t ? W::Rotate(t, v, d) : nullptr; })
      .Function("LocalRotate",
                [](pf::Transform* t, pf::Vec3 v, float d) { return t ? W::LocalRotate(t, v, d) : nullptr; })
      .Function("Fade", [](pf::CanvasGroup* g, float a, float d) { return g ? W::Fade(g, a, d) : nullptr; })
      .Function("Fade", [](pf::Graphic* g, float a, float d) { return g ? W::Fade(g, a, d) : nullptr; })
      .Function("ColorTo", [](pf::Graphic* g, pf::Color c, float d) { return g ? W::ColorTo(g, c, d) : nullptr; })
      .Function("FillAmount", [](pf::Image* i, float v, float d) { return i ? W::FillAmount(i, v, d) : nullptr; })
      .Function("NewSequence", [] { return W::NewSequence(); })
      .Function("Kill", [](pf::Object* target) { return W::Kill(target); })
      .Function("Kill", [](pf::Object* target, bool complete) { return W::Kill(target, complete); })
      .Function("Complete", [](pf::Object* target) { return W::Complete(target); })
      .Function("KillAll", [] { return W::KillAll(); })
      .Function("CompleteAll", [] { return W::CompleteAll(); })
      .Function("IsTweening", [](pf::Object* target) { return W::IsTweening(target); });

  // Lets a script compute an eased value for itself, without creating a tween.
  pf::LuaClass<void>(state, "pf.Easing").Function("Evaluate", [](pf::Ease e, float t) {
    return pf::Easing::Evaluate(e, t);
  });

  // Names are looked up by the enumerator's number, so kNames must follow the order of pf::Ease
  // without gaps. An enumerator added after InOutBounce would not reach Lua until the loop's bound
  // is moved.
  pf::LuaEnum ease(state, "pf.Ease");
  for (int i = 0; i <= static_cast<int>(pf::Ease::InOutBounce); ++i)
    ease.Value(pf::Easing::kNames[i], static_cast<pf::Ease>(i));
  pf::LuaEnum(state, "pf.LoopType").Value("Restart", T::LoopType::Restart).Value("Yoyo", T::LoopType::Yoyo);
}

}  // namespace hm
