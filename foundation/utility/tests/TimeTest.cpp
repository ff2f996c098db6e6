/*
 * Checks countdown texts, local time of day, the client clock and the interval gate. Time is under
 * the tests' control throughout: fixed inputs, a set time zone, a replaced wall clock, a variable
 * read by the gate, or a world stepped by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/utility/TimeStepCheck.h"
#include "foundation/utility/TimeUtil.h"
#include "platform/core/World.h"

namespace hm {
namespace {

TEST(TimeUtilTest, Countdowns) {
  struct Case {
    int64_t start, end;
    bool mustShowHour;
    const char* full;
    const char* shortText;
  };
  // Hours are not folded into days: 86700 is 24 * 3600 + 300, so 24:05:00. An end before the start
  // gives zero. The last span does not fit in int64_t and is held at INT64_MAX, which is
  // 2562047788015215 hours and 1807 seconds.
  const Case cases[] = {
      {0, 3599, false, "59:59", "59:59"},
      {0, 3600, false, "01:00:00", "01:00:00"},
      {0, 90000, false, "25:00:00", "25:00:00"},
      {0, 59, true, "00:00:59", "00:59"},
      {10, 5, false, "00:00", "00:00"},
      {0, 86700, false, "24:05:00", "24:05:00"},
      {100, 100 + 360000 + 61, false, "100:01:01", "100:01:01"},
      {INT64_MIN, INT64_MAX, false, "2562047788015215:30:07", "2562047788015215:30:07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeUtil::GetCountdown(c.start, c.end, c.mustShowHour), c.full) << c.end;
    EXPECT_EQ(TimeUtil::GetCountdownShort(c.start, c.end), c.shortText) << c.end;
  }
}

TEST(TimeUtilTest, SecondsToHmsIsLocalTimeOfDay) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(TimeUtil::Seconds_To_HMS(0), "00:00:00");
  EXPECT_EQ(TimeUtil::Seconds_To_HMS(1700000000), "22:13:20");
  // POSIX zone strings count west as positive, so -9 lies east: 22:13:20 becomes 07:13:20 the next
  // day.
  setenv("TZ", "JST-9", 1);  // +9 h, no daylight saving
  tzset();
  EXPECT_EQ(TimeUtil::Seconds_To_HMS(1700000000), "07:13:20");
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Makes the restored zone take effect for later tests.
  tzset();
}

TEST(TimeUtilTest, ClientClockReadsTheWorldsWallClock) {
  pf::World world;
  world.clock().SetWallClockSource([] { return int64_t{1700000000123}; });
  EXPECT_EQ(TimeUtil::GetClientMilliseconds(), 1700000000123);
  EXPECT_EQ(TimeUtil::GetClientUnix(), 1700000000);
}

TEST(TimeStepCheckTest, GateOpensOncePerInterval) {
  double now = 5.0;
  // Reads now by reference, so assigning to it moves the gate's clock.
  TimeStepCheck gate([&](bool) { return now; });
  gate.Init(1.0f, true);
  EXPECT_FALSE(gate.Check());
  EXPECT_FLOAT_EQ(gate.GetUnExpirePercent(), 0.0f);
  now = 5.5;
  EXPECT_FLOAT_EQ(gate.GetUnExpirePercent(), 0.5f);
  now = 6.0;
  EXPECT_FLOAT_EQ(gate.GetUnExpirePercent(), 1.0f);
  // Opens at exactly one interval, and opening starts the next one, so the second call fails.
  EXPECT_TRUE(gate.Check());
  EXPECT_FALSE(gate.Check());
  now = 9.0;
  // Three intervals have passed, but the share stops at 1.
  EXPECT_FLOAT_EQ(gate.GetUnExpirePercent(), 1.0f);
  gate.Reset();
  EXPECT_FLOAT_EQ(gate.GetUnExpirePercent(), 0.0f);
}

TEST(TimeStepCheckTest, ZeroIntervalIsAlwaysExpired) {
  double now = 1.0;
  TimeStepCheck gate([&](bool) { return now; });
  gate.Init(0.0f, false);
  // Must not divide by the zero interval.
  EXPECT_FLOAT_EQ(gate.GetUnExpirePercent(), 1.0f);
  EXPECT_TRUE(gate.Check());
  EXPECT_TRUE(gate.Check());
}

TEST(TimeStepCheckTest, ChoosesTheScaledOrRealClockOfTheWorld) {
  pf::World world;
  world.clock().SetTimeScale(0.5f);
  TimeStepCheck real;
  TimeStepCheck scaled;
  real.Init(1.0f, true);
  scaled.Init(1.0f, false);
  world.Run(11, 0.1f);  // 1.1 real seconds, 0.55 game seconds
  EXPECT_TRUE(real.Check());
  EXPECT_FALSE(scaled.Check());
  EXPECT_NEAR(scaled.GetUnExpirePercent(), 0.55f, 1e-3);
  // 21 steps make 1.05 game seconds, just past the interval.
  world.Run(10, 0.1f);
  EXPECT_TRUE(scaled.Check());
}

}  // namespace
}  // namespace hm
