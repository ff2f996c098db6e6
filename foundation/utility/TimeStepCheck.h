#pragma once
// Interval gate: Check is true once per elapsed interval.
#include <functional>

namespace hm {

class TimeStepCheck {
 public:
  // Current time in seconds of the real (ignoreTimeScale) or the scaled game clock.
  using TimeSource = std::function<double(bool ignoreTimeScale)>;

  // Without a source the current world's clock is read (0 when no world runs).
  explicit TimeStepCheck(TimeSource source = {});

  void Init(float fExpireTime, bool bIgnoreTimeScale);
  void Reset();
  // False before the interval has passed; otherwise restarts it and returns true.
  bool Check();
  // Elapsed share of the interval in [0, 1]; 1 for an interval of 0 or less.
  float GetUnExpirePercent() const;

  float m_fExpireTime = 0.25f;
  bool m_bIgnoreTimeScale = false;
  float m_fLastExpireTime = 0.0f;

 private:
  float Now() const;

  TimeSource m_kSource;
};

}  // namespace hm
