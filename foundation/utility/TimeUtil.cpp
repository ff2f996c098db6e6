/*
 * Reads the wall clock and turns second counts into padded text. Both countdown methods split the
 * remaining time with Remaining and print it with Format, differing only in when hours appear.
 */
#include "foundation/utility/TimeUtil.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/World.h"

namespace hm {
namespace {

struct Split {
  int64_t h, m, s;
};

Split Remaining(int64_t startTime, int64_t endTime) {
  // Saturate so that extreme inputs cannot overflow the subtraction.
  int64_t r = 0;
  // A start at or after the end skips the subtraction and leaves r at 0.
  if (startTime < endTime && __builtin_sub_overflow(endTime, startTime, &r)) r = INT64_MAX;
  // 3725 seconds split into 1 h, 2 min and 5 s.
  return {r / 3600, r % 3600 / 60, r % 60};
}

std::string Format(const Split& t, bool withHours) {
  char buf[64];
  if (withHours) {
    std::snprintf(buf, sizeof(buf), "%02lld:%02lld:%02lld", static_cast<long long>(t.h),
                  static_cast<long long>(t.m), static_cast<long long>(t.s));
  } else {
    std::snprintf(buf, sizeof(buf), "%02lld:%02lld", static_cast<long long>(t.m),
                  static_cast<long long>(t.s));
  }
  return buf;
}

}  // namespace

int64_t TimeUtil::GetClientMilliseconds() {
  if (const pf::World* world = pf::World::Current()) return world->clock().utcMilliseconds();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t TimeUtil::GetClientUnix() {
  const int64_t ms = GetClientMilliseconds();
  // Rounds down on both sides of the epoch, where plain division would round negative values up:
  // -1 ms gives -1 and -1000 ms also gives -1.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::string TimeUtil::Seconds_To_HMS(int64_t totalTime) {
  const std::time_t t = static_cast<std::time_t>(totalTime);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return "00:00:00";
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return buf;
}

std::string TimeUtil::GetCountdown(int64_t startTime, int64_t endTime, bool mustShowHour) {
  const Split t = Remaining(startTime, endTime);
  // 125 seconds give "02:05", or "00:02:05" when the hour is forced.
  return Format(t, mustShowHour || t.h > 0);
}

std::string TimeUtil::GetCountdownShort(int64_t startTime, int64_t endTime) {
  const Split t = Remaining(startTime, endTime);
  return Format(t, t.h > 0);
}

}  // namespace hm
