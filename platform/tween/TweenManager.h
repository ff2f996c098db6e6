#pragma once
// Owns the running tweens and steps them once per frame in the Animation phase of the current
// world: scaled frame time, or unscaled time for independent tweens. Tweens created during a
// step start stepping in the next frame. When the current world changes (or ends) the
// manager drops its tweens without callbacks and follows the new one. Main thread only.
#include <memory>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/tween/Tween.h"

namespace pf {

class World;

class TweenManager {
 public:
  static TweenManager& Instance();

  // Takes ownership; returns the tween.
  Tween* Add(std::unique_ptr<Tween> tween);
  // Hands a managed tween over (to a sequence); nullptr when it is not managed here.
  std::unique_ptr<Tween> Release(Tween* tween);

  void Update(float deltaTime, float unscaledDeltaTime);

  // Each returns how many tweens it affected.
  int Kill(const Object* target, bool complete = false);
  int Complete(const Object* target);
  int KillAll(bool complete = false);
  int CompleteAll();
  std::vector<Tween*> TweensOf(const Object* target) const;
  // Tweens not yet killed.
  int activeCount() const;
  // Drops every tween without callbacks.
  void Clear();

 private:
  TweenManager() = default;
  void Bind();
  void Sweep();
  std::vector<Tween*> Snapshot() const;

  std::vector<std::unique_ptr<Tween>> tweens_;
  World* world_ = nullptr;
  PhaseHook hook_;
  int updating_ = 0;
};

}  // namespace pf
