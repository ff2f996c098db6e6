/*
 * Checks the server offset, the process clock under different time scales, the two epochs and the
 * rounding of stamps. The world's clock is stepped from a fixed UTC start, so the expected stamps
 * are exact and do not depend on the machine's time. The conversion tests use the component
 * without running frames, as those methods read only their argument and a constant epoch.
 */
#include <gtest/gtest.h>

#include "foundation/time/TimeComponent.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {
namespace {

constexpr int64_t kDeviceUtcMs = 1700000000123;

struct TimeWorld {
  pf::World world;
  TimeComponent* time;
  TimeWorld() {
    pf::MainThread::Clear();
    world.clock().UseSteppedSources(kDeviceUtcMs);
    time = pf::Node::Create("Time")->AddComponent<TimeComponent>();
  }
};

TEST(TimeTest, ServerClockRunsAtTheSetOffset) {
  TimeWorld w;
  EXPECT_EQ(w.time->GetServerMilliseconds(), kDeviceUtcMs);
  w.time->SetServerMillisecondsTime(kDeviceUtcMs + 10000);
  EXPECT_EQ(w.time->GetClientMilliseconds_UTC(), kDeviceUtcMs);
  EXPECT_EQ(w.time->GetServerMilliseconds(), kDeviceUtcMs + 10000);
  EXPECT_EQ(w.time->GetServerUnix(), (kDeviceUtcMs + 10000) / 1000);
  w.world.Run(10, 0.1f);
  // Ten frames of 0.1 s add 1000 ms to the client clock, and the stored 10,000 ms offset stays on
  // top.
  EXPECT_EQ(w.time->GetServerMilliseconds(), kDeviceUtcMs + 11000);
  w.time->SetJoinServerTime(1699990000);
  EXPECT_EQ(w.time->GetJoinServerTime(), 1699990000);
}

TEST(TimeTest, ProcessClockStandsStillAtTimeScaleZero) {
  TimeWorld w;
  w.world.Run(10, 0.1f);
  EXPECT_NEAR(w.time->GetProcessTime(), 1.0f, 1e-4);
  w.world.clock().SetTimeScale(0.0f);
  w.world.Run(20, 0.1f);
  // Twenty frames at scale 0 add nothing, as the scaled time does not move.
  EXPECT_NEAR(w.time->GetProcessTime(), 1.0f, 1e-4);
  w.world.clock().SetTimeScale(2.0f);
  w.world.Run(5, 0.1f);
  // Five frames of 0.1 s at scale 2 add 1 s of scaled time to the 1 s already counted.
  EXPECT_NEAR(w.time->GetProcessTime(), 2.0f, 1e-4);
}

TEST(TimeTest, DateConversionEpochs) {
  TimeWorld w;
  const TimeComponent& t = *w.time;
  EXPECT_EQ(t.GetDateTimeSeconds(0), DateTime(1970, 1, 1, 8, 0, 0));
  EXPECT_EQ(t.GetUnixDateTimeSeconds(0), DateTime(1970, 1, 1, 0, 0, 0));
  // 2023-11-14 22:13:20 UTC is 06:13:20 the next day at UTC+8.
  EXPECT_EQ(t.GetUnixDateTimeSeconds(1700000000), DateTime(2023, 11, 14, 22, 13, 20));
  EXPECT_EQ(t.GetDateTimeSeconds(1700000000), DateTime(2023, 11, 15, 6, 13, 20));
  EXPECT_EQ(t.GetDateTimeMilliseconds(1500), DateTime(1970, 1, 1, 8, 0, 1, 500));
  // A negative stamp borrows from the day before: 1 ms before midnight is 23:59:59.999 on the
  // previous date.
  EXPECT_EQ(t.GetUnixDateTimeMilliseconds(-1), DateTime(1969, 12, 31, 23, 59, 59, 999));
  EXPECT_EQ(t.GetUnixTimeStampSeconds(DateTime(2023, 11, 14, 22, 13, 20)), 1700000000);
  // Converting there and back must use the same epoch, so the 8 hours cancel out.
  EXPECT_EQ(t.GetTimeStampSeconds(t.GetDateTimeSeconds(1700000000)), 1700000000);
  // The year 2000 is divisible by 400 and therefore has a 29 February, although most century years
  // do not.
  EXPECT_EQ(t.GetUnixTimeStampMilliseconds(DateTime(2000, 2, 29, 12, 0, 0, 250)), 951825600250);
  // One day after 29 February must be in March.
  EXPECT_EQ(DateTime(2000, 2, 29).AddSeconds(86400).Month(), 3);
}

// Exact halves go to the even neighbour: 1.5 s becomes 2 and 2.5 s also becomes 2. A single tick
// to either side of 2.5 s decides between 2 and 3.
TEST(TimeTest, TimeStampsRoundHalfToEven) {
  TimeWorld w;
  const TimeComponent& t = *w.time;
  const DateTime e8 = TimeComponent::kUtc8Epoch;
  struct Case {
    int64_t ticks;  // after the epoch
    int64_t seconds;
  } cases[] = {
      {15'000'000, 2},   // 1.5 s
      {25'000'000, 2},   // 2.5 s
      {35'000'000, 4},   // 3.5 s
      {24'999'999, 2},
      {25'000'001, 3},
      {-15'000'000, -2},  // -1.5 s
      {-25'000'000, -2},  // -2.5 s
  };
  for (const Case& c : cases) {
    // The same offsets are applied to both epochs, since only the subtracted epoch differs between
    // the two conversions.
    EXPECT_EQ(t.GetTimeStampSeconds(e8.AddTicks(c.ticks)), c.seconds) << c.ticks;
    EXPECT_EQ(TimeComponent::GetUnixTimeStampSeconds(TimeComponent::kUnixEpoch.AddTicks(c.ticks)),
              c.seconds)
        << c.ticks;
  }
  // Half a millisecond is 5,000 ticks; its lower neighbour 0 is even, so it stays 0.
  EXPECT_EQ(t.GetTimeStampMilliseconds(e8.AddTicks(5'000)), 0);    // 0.5 ms
  EXPECT_EQ(t.GetTimeStampMilliseconds(e8.AddTicks(15'000)), 2);   // 1.5 ms
  EXPECT_EQ(t.GetUnixTimeStampMilliseconds(TimeComponent::kUnixEpoch.AddTicks(25'000)), 2);
}

}  // namespace
}  // namespace hm
