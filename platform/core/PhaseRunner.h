#pragma once
// Steps the enabled components of one kind in a phase of the current world, in the order they
// joined. A component joins when enabled and leaves when disabled; destroyed ones drop out. The
// hook follows the current world: it moves when a component joins under another one.
// Main thread only.
//
//   PhaseRunner<VideoPlayer>& Runner() {
//     static auto* r = new PhaseRunner<VideoPlayer>(FramePhase::Animation,
//                                                   [](VideoPlayer& p, const Clock& c) { p.Step(c); });
//     return *r;
//   }
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FramePhase.h"
#include "platform/core/PhaseHook.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace pf {

template <typename T>
class PhaseRunner {
 public:
  using StepFn = std::function<void(T&, const Clock&)>;

  PhaseRunner(FramePhase phase, StepFn step) : phase_(phase), step_(std::move(step)) {}
  PhaseRunner(const PhaseRunner&) = delete;
  PhaseRunner& operator=(const PhaseRunner&) = delete;

  void Join(T* c) {
    Bind();
    if (c && std::find(live_.begin(), live_.end(), Ref<T>(c)) == live_.end()) live_.emplace_back(c);
  }
  void Leave(T* c) {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [c](const Ref<T>& r) { return !r.Get() || r.Get() == c; }),
                live_.end());
  }

 private:
  void Bind() {
    World* w = World::Current();
    if (w == world_ && hook_.active()) return;
    world_ = w;
    if (!w) {
      hook_.Reset();
      return;
    }
    hook_ = w->OnPhase(phase_, [this, w] { Run(w->clock()); });
  }
  void Run(const Clock& clock) {
    const std::vector<Ref<T>> now = live_;
    for (const Ref<T>& r : now) {
      T* t = r.Get();
      if (t && t->isActiveAndEnabled()) step_(*t, clock);
    }
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Ref<T>& r) { return !r.Get(); }), live_.end());
  }

  FramePhase phase_;
  StepFn step_;
  std::vector<Ref<T>> live_;
  World* world_ = nullptr;
  PhaseHook hook_;
};

}  // namespace pf
