/*
 * Turns each frame's unscaled duration into scaled, unscaled and fixed-step time. BeginFrame banks
 * scaled time, FixedStepsDue spends it in whole steps, and BeginFixedStep advances fixedTime_ by
 * one step and switches deltaTime() and time() to fixed values until EndFixedSteps.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cmath>

namespace pf {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemUtcMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Clock::Clock() : realStart_(SteadySeconds()) {}

double Clock::realtimeSinceStartup() const {
  if (realtime_) return realtime_();
  return SteadySeconds() - realStart_;
}

int64_t Clock::utcMilliseconds() const { return wall_ ? wall_() : SystemUtcMs(); }

void Clock::SetFixedDeltaTime(float dt) {
  if (dt > 0.0f && std::isfinite(dt)) fixedDeltaTime_ = dt;
}

void Clock::SetTimeScale(float scale) {
  timeScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

void Clock::SetRealtimeSource(RealtimeSource source) { realtime_ = std::move(source); }

void Clock::SetWallClockSource(WallClockSource source) { wall_ = std::move(source); }

void Clock::UseSteppedSources(int64_t startUtcMs) {
  stepped_ = 0;
  // Both lambdas read stepped_ through this, so they are valid only while this clock lives.
  realtime_ = [this] { return stepped_; };
  wall_ = [this, startUtcMs] { return startUtcMs + static_cast<int64_t>(std::llround(stepped_ * 1000.0)); };
}

void Clock::BeginFrame(float unscaledDt) {
  // The negated comparison also catches NaN, so a bad dt still counts a frame, of zero length.
  if (!(unscaledDt > 0.0f) || !std::isfinite(unscaledDt)) unscaledDt = 0.0f;
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  unscaledTime_ += unscaledDt;
  time_ += deltaTime_;
  stepped_ += unscaledDt;
  fixedAccumulator_ += deltaTime_;
}

int Clock::FixedStepsDue() {
  int n = 0;
  const double step = fixedDeltaTime_;
  // The tolerance keeps rounding from delaying a step: 0.05 banked with a step of 0.02 gives 2 and
  // leaves about 0.01.
  while (fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    ++n;
  }
  return n;
}

void Clock::BeginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += fixedDeltaTime_;
}

}  // namespace pf
