#pragma once
// Server clock, join time, a process clock that advances only while frames run, and
// conversions between time stamps and calendar date-times. The clocks are the world's.
#include <cstdint>

#include "foundation/time/DateTime.h"
#include "platform/core/PhaseHook.h"
#include "platform/framework/FrameworkComponent.h"

namespace hm {

class TimeComponent : public pf::FrameworkComponent {
 public:
  TimeComponent() { RegisterAs(this); }

  float GetProcessTime() const { return static_cast<float>(m_fProcessTime); }
  int64_t GetClientMilliseconds_UTC() const;
  int64_t GetServerMilliseconds() const;
  int64_t GetServerUnix() const;
  void SetServerMillisecondsTime(int64_t lMilliseconds);
  int64_t GetJoinServerTime() const { return m_lJoinServerTime; }
  void SetJoinServerTime(int64_t lTime) { m_lJoinServerTime = lTime; }

  // Epoch 1970-01-01 08:00:00: a Unix stamp read as the wall-clock time at UTC+8.
  static const DateTime kUtc8Epoch;
  static const DateTime kUnixEpoch;

  DateTime GetDateTimeSeconds(int64_t seconds) const;
  DateTime GetDateTimeMilliseconds(int64_t milliseconds) const;
  // Rounded to the nearest integer, halves to even.
  int64_t GetTimeStampSeconds(const DateTime& dateTime) const;
  int64_t GetTimeStampMilliseconds(const DateTime& dateTime) const;
  DateTime GetUnixDateTimeSeconds(int64_t seconds) const;
  DateTime GetUnixDateTimeMilliseconds(int64_t milliseconds) const;
  static int64_t GetUnixTimeStampSeconds(const DateTime& dateTime);
  int64_t GetUnixTimeStampMilliseconds(const DateTime& dateTime) const;

  // Readable and writable from Lua; no native code uses it.
  static DateTime m_kBaseDateTime;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // One step of the process clock (run each frame in the Timers phase).
  void Tick();

 private:
  double m_fProcessTime = 0;
  double m_fLastRealTime = 0;
  int64_t m_lUTCDifference = 0;
  int64_t m_lJoinServerTime = 0;
  pf::PhaseHook m_kHook;
};

}  // namespace hm
