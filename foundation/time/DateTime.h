#pragma once
// A calendar date-time without time zone, counted in 100-nanosecond ticks from
// 0001-01-01 00:00:00 (proleptic Gregorian calendar).
#include <compare>
#include <cstdint>
#include <string>

namespace hm {

class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks) : m_lTicks(ticks) {}
  // Out-of-range parts are not checked beyond the day count; month 1..12, day 1..31.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0);

  constexpr int64_t Ticks() const { return m_lTicks; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  DateTime AddTicks(int64_t ticks) const { return DateTime(m_lTicks + ticks); }
  DateTime AddSeconds(int64_t seconds) const { return AddTicks(seconds * TicksPerSecond); }
  DateTime AddMilliseconds(int64_t ms) const { return AddTicks(ms * TicksPerMillisecond); }

  // "yyyy-MM-dd HH:mm:ss.fff"
  std::string ToString() const;

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  void Civil(int& year, int& month, int& day) const;
  int64_t m_lTicks = 0;
};

}  // namespace hm
