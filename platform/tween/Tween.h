#pragma once
// A change over time, stepped by the TweenManager in the Animation phase of the world.
// Settings chain: Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack)->SetDelay(0.1f)->OnComplete(fn).
//
// Timing: after the delay the tween starts (start values are read then, OnStart runs), then
// plays `loops` times (-1: for ever), each loop restarting or, with Yoyo, running back.
// OnUpdate runs after every step, OnComplete once the last loop ends; then the tween is
// killed unless auto-kill is off. Kill() stops it where it is (OnKill runs, OnComplete does
// not); Kill(true) and Complete() first jump to the end and run OnComplete. A tween of
// infinite loops cannot be completed. Tweens whose target object is destroyed are killed
// without touching it.
//
// Pointers returned by the factories stay valid until the tween is killed; across frames
// hold a Ref<Tween>, which reads null once it is.
#include <functional>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/tween/Easing.h"

namespace pf {

class Sequence;
class TweenManager;

class Tween : public Object {
 public:
  enum class LoopType { Restart = 0, Yoyo = 1 };
  using Callback = std::function<void()>;

  Tween(const Tween&) = delete;
  ~Tween() override;

  Tween* SetEase(Ease ease);
  Tween* SetDelay(float seconds);
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
  // Steps with unscaled time (real time), not the scaled frame time.
  Tween* SetUpdate(bool independentUpdate);
  // Kill by target finds it; a destroyed target kills it.
  Tween* SetTarget(Object* target);
  Tween* SetAutoKill(bool autoKill);
  Tween* OnStart(Callback fn);
  Tween* OnUpdate(Callback fn);
  Tween* OnComplete(Callback fn);
  Tween* OnKill(Callback fn);

  void Kill(bool complete = false);
  void Complete();
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool hasStarted() const { return started_; }
  bool isNested() const { return parent_ != nullptr; }
  bool isIndependentUpdate() const { return independent_; }
  Ease ease() const { return ease_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  // One loop.
  float duration() const { return duration_; }
  // Delay plus every loop; infinite for infinite loops.
  double fullDuration() const;
  // Seconds played after the delay, over all loops.
  double elapsed() const { return position_; }
  Object* target() const { return target_.Get(); }

 protected:
  Tween(float duration, Ease ease);
  // Reads start values; runs once, when the tween starts.
  virtual void Startup() {}
  // Shows the tween at position pos (coming from prev), both seconds after the delay.
  virtual void Goto(double prev, double pos) = 0;
  virtual void OnKilled() {}

  double total() const;  // all loops, without the delay
  int LoopIndex(double pos) const;
  // Time within the loop of pos, running backwards on odd Yoyo loops.
  double LocalTime(double pos) const;
  void SetDuration(float d) { duration_ = d; }
  bool started() const { return started_; }

 private:
  friend class TweenManager;
  friend class Sequence;

  void Step(double dt);
  void EnsureStarted();
  void Finish();
  // Positions a tween inside a sequence; t counts from its insertion point (delay included).
  void SetNestedTime(double t);
  void MarkKilled();
  // Killed without callbacks.
  void Drop();

  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_;
  bool independent_ = false;
  bool autoKill_ = true;
  Ref<Object> target_;
  bool hasTarget_ = false;
  Callback onStart_, onUpdate_, onComplete_, onKill_;

  double delayElapsed_ = 0;
  double position_ = 0;
  bool delayDone_ = false;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool paused_ = false;
  Sequence* parent_ = nullptr;
};

}  // namespace pf
