/*
 * Converts between ticks and civil date parts in both directions. The constructor turns the date
 * into a day count and adds the time of day; the date getters reverse this through Civil, while
 * the time getters need only the remainder within a day. Both directions count in 400-year eras of
 * 146097 days whose years begin on 1 March, which puts the leap day last.
 */
#include "foundation/time/DateTime.h"

#include <cstdio>

namespace hm {
namespace {

// Days from 0001-01-01 to the given civil date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months of the year before, since the year here begins in March.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // For 1 January the month index is 10, so (153 * 10 + 2) / 5 gives 306 days since 1 March.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // era * 146097 + doe counts from 0000-03-01; 0001-01-01 is day 306 of that count.
  return era * 146097 + doe - 306;
}

// Plain division truncates toward zero, but tick -1 has to fall in day -1, not in day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : m_lTicks(DaysFromCivil(year, month, day) * TicksPerDay +
               (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * TicksPerSecond +
               static_cast<int64_t>(millisecond) * TicksPerMillisecond) {}

void DateTime::Civil(int& year, int& month, int& day) const {
  const int64_t z = FloorDiv(m_lTicks, TicksPerDay) + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take the leap days out before dividing: the last day of an era, 146096, gives
  // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(yoe + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

namespace {
int64_t TimeOfDay(int64_t ticks) {
  int64_t t = ticks % DateTime::TicksPerDay;
  // The remainder of a negative count is negative; adding a day makes tick -1 read as
  // 23:59:59.999.
  return t < 0 ? t + DateTime::TicksPerDay : t;
}
}  // namespace

int DateTime::Hour() const { return static_cast<int>(TimeOfDay(m_lTicks) / (3600 * TicksPerSecond)); }
int DateTime::Minute() const {
  return static_cast<int>(TimeOfDay(m_lTicks) / (60 * TicksPerSecond) % 60);
}
int DateTime::Second() const { return static_cast<int>(TimeOfDay(m_lTicks) / TicksPerSecond % 60); }
int DateTime::Millisecond() const {
  return static_cast<int>(TimeOfDay(m_lTicks) / TicksPerMillisecond % 1000);
}

std::string DateTime::ToString() const {
  int y, mo, d;
  Civil(y, mo, d);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, Hour(), Minute(),
                Second(), Millisecond());
  return buf;
}

}  // namespace hm
