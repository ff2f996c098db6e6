/*
 * Keeps the clock and life cycle of a tween: delay, loops, completion and kill. A free tween
 * advances through Step, a nested one is placed by its sequence through SetNestedTime, and both
 * end in Goto, which shows a position. User callbacks may kill the tween, so Step and Complete
 * test the killed flag again after running them.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace pf {
namespace {
// Absorbs the rounding that builds up when frame times are added, so an end is not missed by a
// hair.
constexpr double kEpsilon = 1e-6;
}

Tween::Tween(float duration, Ease ease) : Object("Tween"), duration_(duration > 0 ? duration : 0), ease_(ease) {}

Tween::~Tween() = default;

Tween* Tween::SetEase(Ease ease) {
  ease_ = ease;
  return this;
}
Tween* Tween::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return this;
}
Tween* Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1, which means endless, and 0 counts as one loop.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return this;
}
Tween* Tween::SetUpdate(bool independentUpdate) {
  independent_ = independentUpdate;
  return this;
}
Tween* Tween::SetTarget(Object* target) {
  target_ = target;
  // Remembers that a target was given, so Step can tell a destroyed target from none at all.
  hasTarget_ = target != nullptr;
  return this;
}
Tween* Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return this;
}
Tween* Tween::OnStart(Callback fn) {
  onStart_ = std::move(fn);
  return this;
}
Tween* Tween::OnUpdate(Callback fn) {
  onUpdate_ = std::move(fn);
  return this;
}
Tween* Tween::OnComplete(Callback fn) {
  onComplete_ = std::move(fn);
  return this;
}
Tween* Tween::OnKill(Callback fn) {
  onKill_ = std::move(fn);
  return this;
}

double Tween::total() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration_) * loops_;
}

// The delay counts once, not once per loop.
double Tween::fullDuration() const { return delay_ + total(); }

// With duration 2, position 2 gives ceil(1 - 1e-9) - 1 = 0 and position 2.5 gives 1. Position 0
// would give -1 and is raised to 0.
int Tween::LoopIndex(double pos) const {
  if (duration_ <= 0) return 0;
  // A position on a loop boundary shows the end of the loop just finished.
  int l = static_cast<int>(std::ceil(pos / duration_ - 1e-9)) - 1;
  if (l < 0) l = 0;
  if (loops_ > 0 && l >= loops_) l = loops_ - 1;
  return l;
}

double Tween::LocalTime(double pos) const {
  if (duration_ <= 0) return 0;
  const int l = LoopIndex(pos);
  double local = pos - static_cast<double>(l) * duration_;
  if (local > duration_) local = duration_;
  if (local < 0) local = 0;
  // Odd yoyo loops run backwards: with duration 2, position 2.5 is 0.5 into loop 1 and shows 1.5.
  if (loopType_ == LoopType::Yoyo && (l % 2) == 1) local = duration_ - local;
  return local;
}

void Tween::EnsureStarted() {
  if (started_) return;
  // Set before the calls below, so a callback that gets back here does not start the tween twice.
  started_ = true;
  Startup();
  if (onStart_) onStart_();
}

void Tween::Step(double dt) {
  if (killed_ || paused_ || complete_) return;
  if (hasTarget_ && !target_) {
    Log::Debug("[Tween] Target destroyed; tween killed");
    Kill();
    return;
  }
  if (!delayDone_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_ - kEpsilon) return;
    // Time beyond the delay is played in the same step: a delay of 0.1 and two steps of 0.08 leave
    // 0.06.
    dt = delayElapsed_ - delay_;
    if (dt < 0) dt = 0;
    delayDone_ = true;
  }
  EnsureStarted();
  if (killed_) return;
  const double prev = position_;
  position_ += dt;
  const bool done = loops_ >= 0 && position_ >= total() - kEpsilon;
  // Landing exactly on the total makes the last Goto show the true end value.
  if (done) position_ = total();
  Goto(prev, position_);
  if (killed_) return;
  if (onUpdate_) onUpdate_();
  if (done && !killed_) Finish();
}

void Tween::Finish() {
  complete_ = true;
  if (onComplete_) onComplete_();
  if (autoKill_ && !killed_ && !parent_) Kill();
}

void Tween::Complete() {
  // Endless tweens have no end to jump to, so the call does nothing for them.
  if (killed_ || complete_ || loops_ < 0) return;
  if (parent_) {
    Log::Warning("[Tween.Complete] A tween inside a sequence completes with its sequence");
    return;
  }
  delayDone_ = true;
  EnsureStarted();
  if (killed_) return;
  const double prev = position_;
  position_ = total();
  Goto(prev, position_);
  if (killed_) return;
  Finish();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (parent_) {
    Log::Warning("[Tween.Kill] A tween inside a sequence is killed with its sequence");
    return;
  }
  if (complete) {
    Complete();
    // Completing may already have killed the tween through auto-kill, and the kill callback must
    // not run twice.
    if (killed_) return;
  }
  MarkKilled();
}

void Tween::MarkKilled() {
  // The flag goes first, so a Kill from within the callbacks returns at once. A sequence's
  // children get their kill callbacks before its own.
  killed_ = true;
  OnKilled();
  if (onKill_) onKill_();
  ReleaseRefs();
}

// Ends the tween silently: neither OnKilled nor the kill callback runs.
void Tween::Drop() {
  if (killed_) return;
  killed_ = true;
  ReleaseRefs();
}

// The time counts from the tween's start in its sequence, delay included. With delay 0.5 and
// duration 2, time 1.5 gives position 1 and time 9 is held at 2.
void Tween::SetNestedTime(double t) {
  if (!started_ && t < delay_ - kEpsilon) return;
  const double end = loops_ < 0 ? static_cast<double>(duration_) : total();
  double pos = t - delay_;
  if (pos < 0) pos = 0;
  if (pos > end) pos = end;
  // A tween the span does not move keeps what it shows (later ones may have overwritten it).
  if (started_ && std::fabs(pos - position_) < kEpsilon) return;
  EnsureStarted();
  const double prev = position_;
  position_ = pos;
  Goto(prev, pos);
  if (onUpdate_) onUpdate_();
  const bool atEnd = pos >= end - kEpsilon;
  if (atEnd && !complete_) {
    complete_ = true;
    if (onComplete_) onComplete_();
  } else if (!atEnd) {
    // Moving back off the end clears the flag, so the completion callback runs again when a
    // looping sequence returns to it.
    complete_ = false;
  }
}

}  // namespace pf
