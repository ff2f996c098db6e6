/*
 * Plays child tweens and callbacks along one timeline. The building calls pass through Editable,
 * and Add takes each tween over from the manager, keeps the items sorted by start and lengthens
 * the sequence. During play the base class calls Goto, which splits a move into one span per loop,
 * and RenderSpan hands each child its own local time. The cursor carries the last rendered time
 * from one call to the next.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace pf {

Sequence::Sequence() : Tween(0, Ease::Linear) {}
Sequence::~Sequence() = default;

// A null tween means that only the sequence itself is to be checked. Infinite loops are refused
// because the child's end, and with it the sequence's duration, would be infinite.
bool Sequence::Editable(const char* who, Tween* tween) const {
  if (started() || !IsActive()) {
    Log::Warning(Cat("[Sequence.", who, "] The sequence has started or was killed; not changed"));
    return false;
  }
  if (!tween) return true;
  if (tween == this || tween->isNested() || tween->hasStarted() || !tween->IsActive()) {
    Log::Warning(Cat("[Sequence.", who, "] Refused a tween that is running, nested or killed"));
    return false;
  }
  if (tween->loops() < 0) {
    Log::Warning(Cat("[Sequence.", who, "] Refused a tween with infinite loops"));
    return false;
  }
  return true;
}

void Sequence::Add(double start, Tween* tween) {
  std::unique_ptr<Tween> owned = TweenManager::Instance().Release(tween);
  if (!owned) {
    Log::Warning("[Sequence] Tween is not managed; not added");
    return;
  }
  // With a parent set, Kill and Complete on the child are refused.
  owned->parent_ = this;
  // The end counts delay and loops: start 1, delay 0.5 and two loops of 2 give 1 + 0.5 + 4 = 5.5.
  const double end = start + owned->fullDuration();
  items_.push_back({start, std::move(owned)});
  // A stable sort keeps tweens with equal starts in the order added, so the later one writes last.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  if (end > duration()) SetDuration(static_cast<float>(end));
}

Sequence* Sequence::Append(Tween* tween) {
  if (!tween || !Editable("Append", tween)) return this;
  // Only Append moves this mark. After appending 1 s and 2 s tweens it is 1, and Join starts there
  // even if an interval followed.
  lastStart_ = duration();
  Add(lastStart_, tween);
  return this;
}

Sequence* Sequence::Join(Tween* tween) {
  if (!tween || !Editable("Join", tween)) return this;
  Add(lastStart_, tween);
  return this;
}

Sequence* Sequence::Insert(float atPosition, Tween* tween) {
  if (!tween || !Editable("Insert", tween)) return this;
  Add(std::max(0.0f, atPosition), tween);
  return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
  if (!Editable("AppendInterval", nullptr)) return this;
  if (seconds > 0) SetDuration(duration() + seconds);
  return this;
}

Sequence* Sequence::AppendCallback(Callback fn) {
  if (!Editable("AppendCallback", nullptr)) return this;
  // No sort is needed, since the duration is never less than the time of an earlier cue.
  cues_.push_back({duration(), std::move(fn)});
  return this;
}

Sequence* Sequence::InsertCallback(float atPosition, Callback fn) {
  if (!Editable("InsertCallback", nullptr)) return this;
  const double at = std::max(0.0f, atPosition);
  cues_.push_back({at, std::move(fn)});
  std::stable_sort(cues_.begin(), cues_.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
  if (at > duration()) SetDuration(static_cast<float>(at));
  return this;
}

double Sequence::Eased(double local) const {
  const float d = duration();
  // The second test avoids a division by zero for an empty timeline.
  if (local < 0 || d <= 0) return local;
  return Easing::Evaluate(ease(), static_cast<float>(local / d)) * static_cast<double>(d);
}

void Sequence::RenderSpan(double from, double to) {
  if (to >= from) {
    for (auto& item : items_) {
      if (!IsActive()) return;
      // Children not yet reached are left alone, so they read their start values only when their
      // time comes.
      if (item.start <= to || item.tween->hasStarted()) item.tween->SetNestedTime(to - item.start);
    }
    for (size_t i = 0; i < cues_.size() && IsActive(); ++i) {
      // The span excludes its start and includes its end: a cue at 1.0 runs in 0.5 to 1.0 and not
      // again in 1.0 to 1.5.
      if (cues_[i].at > from && cues_[i].at <= to && cues_[i].fn) cues_[i].fn();
    }
  } else {
    // Going back, later tweens are undone first, so the earliest one has the last word on a shared
    // value. Cues do not run.
    for (auto it = items_.rbegin(); it != items_.rend() && IsActive(); ++it) {
      if (it->tween->hasStarted()) it->tween->SetNestedTime(to - it->start);
    }
  }
  cursor_ = to;
}

void Sequence::Goto(double prev, double pos) {
  const double d = duration();
  const int l0 = LoopIndex(prev);
  const int l1 = LoopIndex(pos);
  const bool yoyo = loopType_ == LoopType::Yoyo;  // odd loops run back
  // Starting below zero lets a cue at time 0 run on the first render.
  double from = rendered_ ? cursor_ : -1.0;
  rendered_ = true;
  // With duration 2 and a linear ease, going from 1.5 to 2.5 renders 1.5 to 2 first. A yoyo then
  // runs back from 2 to 1.5; otherwise the children are rewound and 0 to 0.5 is rendered.
  for (int l = l0; l <= l1 && IsActive(); ++l) {
    const bool back = yoyo && (l % 2) == 1;
    if (l != l0) {
      if (yoyo) {
        from = back ? d : 0.0;
      } else {
        RenderSpan(cursor_, 0.0);  // rewind for the next loop
        from = -1.0;
      }
    }
    const double to = l == l1 ? Eased(LocalTime(pos)) : (back ? 0.0 : d);
    RenderSpan(from, to);
  }
}

void Sequence::OnKilled() {
  for (auto& item : items_) {
    // The parent is cleared before the child's kill callback runs, so the child no longer counts
    // as nested there.
    item.tween->parent_ = nullptr;
    item.tween->MarkKilled();
  }
}

}  // namespace pf
