#pragma once
// Wall clock and local-time stamps of the client log files.
#include <chrono>
#include <functional>
#include <string>

namespace hm {

class LogTime {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The given clock, or the system clock when it is empty.
  static std::chrono::system_clock::time_point Now(const Clock& clock);
  // Local time as "yyyy-MM-dd HH:mm:ss", with ".fff" when `millis`.
  static std::string Format(std::chrono::system_clock::time_point t, bool millis);
};

}  // namespace hm
