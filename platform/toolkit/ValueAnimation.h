#pragma once
// Animations of the experimental features: `experimental().animation.Position(to, ms)` moves
// `transform().position` from where it is to `to` over ms milliseconds (linear unless an ease is
// given), advanced by the panel's update; OnCompleted runs once at the end. Stop (or Recycle)
// removes it before its end without calling OnCompleted.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Easing.h"

namespace pf::tk {

class VisualElement;

class ValueAnimation {
 public:
  int durationMs() const { return durationMs_; }
  bool isRunning() const { return running_; }
  ValueAnimation& OnCompleted(std::function<void()> callback) {
    onCompleted_ = std::move(callback);
    return *this;
  }
  ValueAnimation& Ease(pf::Ease ease) {
    ease_ = ease;
    return *this;
  }
  void Stop() { running_ = false; }
  void Recycle() { Stop(); }

 private:
  friend class ITransitionAnimations;
  friend class Panel;
  // Advances to panel time `now` (ms); false once finished or stopped.
  bool Tick(VisualElement& e, double nowMs);

  std::function<void(VisualElement&, float)> apply_;  // eased fraction 0..1
  std::function<void()> onCompleted_;
  pf::Ease ease_ = pf::Ease::Linear;
  int durationMs_ = 0;
  double startMs_ = -1;  // set at the first tick
  bool running_ = true;
};

class ITransitionAnimations {
 public:
  explicit ITransitionAnimations(VisualElement& owner) : owner_(owner) {}
  ValueAnimation& Position(Vec3 to, int durationMs);
  // A value from..to handed to apply each update.
  ValueAnimation& Start(float from, float to, int durationMs, std::function<void(VisualElement&, float)> apply);
  int runningCount() const;

 private:
  friend class Panel;
  VisualElement& owner_;
  std::vector<std::shared_ptr<ValueAnimation>> running_;
};

}  // namespace pf::tk
