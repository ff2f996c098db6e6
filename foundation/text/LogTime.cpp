/*
 * Supplies the time for log entries, from an injected clock or the system one, and formats it in
 * the process's local time zone.
 */
#include "foundation/text/LogTime.h"

#include <cstdio>
#include <ctime>

namespace hm {

std::chrono::system_clock::time_point LogTime::Now(const Clock& clock) {
  return clock ? clock() : std::chrono::system_clock::now();
}

std::string LogTime::Format(std::chrono::system_clock::time_point t, bool millis) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  long frac = static_cast<long>(ms % 1000);
  // Division truncates towards zero, so times before 1970 need a borrow: -1 ms gives second 0 and
  // rest -1, corrected to second -1 and 999 ms.
  if (frac < 0) {
    frac += 1000;
    --secs;
  }
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string out(buf);
  if (millis) {
    std::snprintf(buf, sizeof buf, ".%03ld", frac);
    out += buf;
  }
  return out;
}

}  // namespace hm
