#pragma once
// Frame time of a World. Every source is injectable for tests.
#include <cstdint>
#include <functional>

namespace pf {

class Clock {
 public:
  using RealtimeSource = std::function<double()>;   // seconds, monotonic
  using WallClockSource = std::function<int64_t()>; // UTC milliseconds since 1970

  Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // Scaled by timeScale; inside a fixed step these read the fixed step's values.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  // Seconds since the clock was made, from the real-time source (not frame-bound).
  double realtimeSinceStartup() const;
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt);
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);  // negative values are clamped to 0
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Wall clock, UTC milliseconds.
  int64_t utcMilliseconds() const;

  void SetRealtimeSource(RealtimeSource source);  // empty restores the steady clock
  void SetWallClockSource(WallClockSource source);  // empty restores the system clock
  // Tests: real time advances only with the frames' unscaled dt, and the wall clock is
  // startUtcMs plus that time.
  void UseSteppedSources(int64_t startUtcMs = 1700000000000);

 private:
  friend class World;
  void BeginFrame(float unscaledDt);
  int FixedStepsDue();  // consumes the accumulated time
  void BeginFixedStep();
  void EndFixedSteps() { inFixedStep_ = false; }

  RealtimeSource realtime_;
  WallClockSource wall_;
  double realStart_ = 0;
  double stepped_ = 0;  // unscaled time fed by frames, for UseSteppedSources
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace pf
