#pragma once
// Client clock readings and the countdown texts of HUDs and panels.
#include <cstdint>
#include <string>

namespace hm {

class TimeUtil {
 public:
  // Whole seconds / milliseconds since the Unix epoch by the device clock (the current world's
  // wall clock when a world runs).
  static int64_t GetClientUnix();
  static int64_t GetClientMilliseconds();
  // Local time of day of the Unix instant totalTime, "hh:mm:ss".
  static std::string Seconds_To_HMS(int64_t totalTime);
  // Remaining time "mm:ss", or "hh:mm:ss" from an hour on or when mustShowHour is set.
  // Hours include days; a start at or after the end gives zero.
  static std::string GetCountdown(int64_t startTime, int64_t endTime, bool mustShowHour);
  static std::string GetCountdownShort(int64_t startTime, int64_t endTime);
};

}  // namespace hm
