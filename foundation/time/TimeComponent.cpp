/*
 * Keeps a server clock as an offset from the client's UTC clock, and a process clock that sums the
 * world's scaled time frame by frame. OnEnable hooks Tick into the Timers phase and OnDisable
 * releases the hook, so the process clock moves only while the component is enabled. The stamp
 * conversions are independent of both clocks: they add to, or subtract from, one of two fixed
 * epochs.
 */
#include "foundation/time/TimeComponent.h"

#include <chrono>

#include "platform/core/World.h"

namespace hm {
namespace {

// Quotient of a / b rounded to the nearest integer, halves to even (b > 0).
int64_t DivRoundHalfEven(int64_t a, int64_t b) {
  // Division truncates, so a negative remainder is first moved into 0..b-1 with q lowered to the
  // floor. For -25,000,000 / 10,000,000 that gives q = -3 and r = 5,000,000, an exact half; -3 is
  // odd, so the result is -2.
  int64_t q = a / b;
  int64_t r = a % b;
  if (r < 0) {
    r += b;
    --q;
  }
  const int64_t twice = 2 * r;
  if (twice > b || (twice == b && (q & 1) != 0)) ++q;
  return q;
}

int64_t SystemUtcMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

const DateTime TimeComponent::kUtc8Epoch(1970, 1, 1, 8, 0, 0);
const DateTime TimeComponent::kUnixEpoch(1970, 1, 1, 0, 0, 0);
DateTime TimeComponent::m_kBaseDateTime(1970, 1, 1, 0, 0, 0);

int64_t TimeComponent::GetClientMilliseconds_UTC() const {
  const pf::World* world = GetWorld();
  // Without a world the system clock stands in, so stamps can still be read.
  return world != nullptr ? world->clock().utcMilliseconds() : SystemUtcMs();
}

int64_t TimeComponent::GetServerMilliseconds() const {
  return GetClientMilliseconds_UTC() + m_lUTCDifference;
}

int64_t TimeComponent::GetServerUnix() const { return GetServerMilliseconds() / 1000; }

void TimeComponent::SetServerMillisecondsTime(int64_t lMilliseconds) {
  // Only the difference is stored, so server time keeps advancing with the client clock between
  // calls. Setting a time 10,000 ms ahead stores 10,000.
  m_lUTCDifference = lMilliseconds - GetClientMilliseconds_UTC();
}

DateTime TimeComponent::GetDateTimeSeconds(int64_t seconds) const {
  return kUtc8Epoch.AddSeconds(seconds);
}
DateTime TimeComponent::GetDateTimeMilliseconds(int64_t milliseconds) const {
  return kUtc8Epoch.AddMilliseconds(milliseconds);
}
int64_t TimeComponent::GetTimeStampSeconds(const DateTime& dateTime) const {
  return DivRoundHalfEven(dateTime.Ticks() - kUtc8Epoch.Ticks(), DateTime::TicksPerSecond);
}
int64_t TimeComponent::GetTimeStampMilliseconds(const DateTime& dateTime) const {
  return DivRoundHalfEven(dateTime.Ticks() - kUtc8Epoch.Ticks(), DateTime::TicksPerMillisecond);
}
DateTime TimeComponent::GetUnixDateTimeSeconds(int64_t seconds) const {
  return kUnixEpoch.AddSeconds(seconds);
}
DateTime TimeComponent::GetUnixDateTimeMilliseconds(int64_t milliseconds) const {
  return kUnixEpoch.AddMilliseconds(milliseconds);
}
int64_t TimeComponent::GetUnixTimeStampSeconds(const DateTime& dateTime) {
  return DivRoundHalfEven(dateTime.Ticks() - kUnixEpoch.Ticks(), DateTime::TicksPerSecond);
}
int64_t TimeComponent::GetUnixTimeStampMilliseconds(const DateTime& dateTime) const {
  return DivRoundHalfEven(dateTime.Ticks() - kUnixEpoch.Ticks(), DateTime::TicksPerMillisecond);
}

void TimeComponent::Awake() {
  m_fProcessTime = 0;
  m_fLastRealTime = 0;
  m_lUTCDifference = 0;
}

void TimeComponent::OnEnable() {
  if (pf::World* world = GetWorld()) m_kHook = world->OnPhase(pf::FramePhase::Timers, [this] { Tick(); });
}

void TimeComponent::OnDisable() { m_kHook.Reset(); }

void TimeComponent::Tick() {
  const pf::World* world = GetWorld();
  if (world == nullptr) return;
  // The frames' scaled time: stands still at time scale 0.
  const double t = world->clock().time();
  const double d = t - m_fLastRealTime;
  // Stored even when the step is not positive, so that the next step is measured from the latest
  // clock value.
  m_fLastRealTime = t;
  if (d > 0) m_fProcessTime += d;
}

}  // namespace hm
