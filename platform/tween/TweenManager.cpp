/*
 * Keeps the tweens in one owning list and advances them from a hook on the current world's
 * Animation phase. Each access through Instance first follows a change of world. Walks use a
 * snapshot of raw pointers, so callbacks may add or kill tweens during an update; killed ones keep
 * their slot until the sweep that follows it.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/World.h"

namespace pf {

TweenManager& TweenManager::Instance() {
  // Never freed, so it does not depend on the order in which statics are destroyed at exit.
  static TweenManager* m = new TweenManager();
  m->Bind();
  return *m;
}

void TweenManager::Bind() {
  World* w = World::Current();
  if (w == world_ && hook_.active()) return;
  // Rebinding during an update would replace the hook whose callback is running; a later
  // Instance() call does it instead.
  if (updating_) return;
  Clear();
  world_ = w;
  if (w) {
    hook_ = w->OnPhase(FramePhase::Animation, [this, w] { Update(w->clock().deltaTime(), w->clock().unscaledDeltaTime()); });
  } else {
    hook_.Reset();
  }
}

Tween* TweenManager::Add(std::unique_ptr<Tween> tween) {
  Tween* t = tween.get();
  tweens_.push_back(std::move(tween));
  return t;
}

std::unique_ptr<Tween> TweenManager::Release(Tween* tween) {
  for (auto it = tweens_.begin(); it != tweens_.end(); ++it) {
    if (it->get() == tween) {
      std::unique_ptr<Tween> out = std::move(*it);
      // Keep the slot until the sweep so an update in progress does not shift under it.
      return out;
    }
  }
  return nullptr;
}

std::vector<Tween*> TweenManager::Snapshot() const {
  std::vector<Tween*> out;
  out.reserve(tweens_.size());
  // Released slots are null until swept, and nested tweens are stepped by their sequence.
  for (const auto& t : tweens_)
    if (t && t->IsActive() && !t->isNested()) out.push_back(t.get());
  return out;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  ++updating_;
  for (Tween* t : Snapshot()) {
    // Checked again because a callback earlier in this pass may have killed the tween or put it
    // into a sequence.
    if (!t->IsActive() || t->isNested()) continue;
    t->Step(t->isIndependentUpdate() ? unscaledDeltaTime : deltaTime);
  }
  --updating_;
  Sweep();
}

void TweenManager::Sweep() {
  // As updating_ is a counter, an Update called from a callback leaves the sweep to the outermost
  // one.
  if (updating_) return;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::unique_ptr<Tween>& t) { return !t || !t->IsActive(); }),
                tweens_.end());
}

int TweenManager::Kill(const Object* target, bool complete) {
  int n = 0;
  for (Tween* t : TweensOf(target)) {
    if (!t->IsActive()) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}

int TweenManager::Complete(const Object* target) {
  int n = 0;
  for (Tween* t : TweensOf(target)) {
    if (!t->IsActive() || t->IsComplete() || t->loops() < 0) continue;
    t->Complete();
    ++n;
  }
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  for (Tween* t : Snapshot()) {
    if (!t->IsActive()) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}

int TweenManager::CompleteAll() {
  int n = 0;
  // Tweens that callbacks create meanwhile are not in the snapshot, so they run on.
  for (Tween* t : Snapshot()) {
    if (!t->IsActive() || t->IsComplete() || t->loops() < 0) continue;
    t->Complete();
    ++n;
  }
  return n;
}

std::vector<Tween*> TweenManager::TweensOf(const Object* target) const {
  std::vector<Tween*> out;
  if (!target) return out;
  for (Tween* t : Snapshot())
    if (t->target() == target) out.push_back(t);
  return out;
}

int TweenManager::activeCount() const { return static_cast<int>(Snapshot().size()); }

void TweenManager::Clear() {
  // No callbacks: the world these tweens served is gone or being replaced. During an update
  // the tweens only stop; the sweep after it frees them.
  if (updating_) {
    for (auto& t : tweens_)
      if (t) t->Drop();
    return;
  }
  tweens_.clear();
}

}  // namespace pf
