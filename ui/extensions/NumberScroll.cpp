/*
 * Rolls a number text towards its end value, one step per frame. Start settles the cases that need
 * no routine and hands the others to the routine service as a coroutine, which writes through the
 * roll's setText and finishes with the end text and onEnd.
 */
#include "ui/extensions/NumberScroll.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/entry/GameEntry.h"
#include "foundation/time/RoutineComponent.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/Routine.h"

namespace hm {
namespace {

// Takes the roll by value, so that the coroutine keeps its own copy after Start has returned.
pf::Routine Run(NumberScroll::Roll r) {
  if (r.delay > 0) co_await pf::WaitForSeconds(r.delay);
  const double start = r.start;
  const double end = r.end;
  const double diff = end - start;
  double value = start;
  float t = 0;
  // Within 0.05 of the end the loop stops early and the end text below takes over.
  while (std::abs(end - value) > 0.05 && t < 1) {
    if (!r.target) co_return;
    const pf::World* world = pf::World::Current();
    const float dt = world != nullptr ? world->clock().deltaTime() : 0.0f;
    // From 0 to 100 over 2 seconds, a first frame of 0.5 s gives t = 0.25 and the value 25.
    // Without a world dt is 0, so a roll with a positive duration stands still.
    t = r.duration > 0 ? std::clamp(t + dt / r.duration, 0.0f, 1.0f) : 1.0f;
    value = start + static_cast<double>(t) * diff;
    if (t >= 1) break;
    r.setText(NumberScroll::IntermediateText(value, r.format));
    co_await pf::NextFrame();
  }
  // The target may have been destroyed during the delay or the last frame's wait, so it is checked
  // again before the end text and onEnd.
  if (!r.target) co_return;
  r.setText(NumberScroll::EndText(r.end, r.format));
  if (r.onEnd) r.onEnd();
}

}  // namespace

std::string NumberScroll::EndText(uint32_t end, const std::optional<NumberFormatType>& format) {
  return format ? UIHelper::FormatNumber(static_cast<int64_t>(end), *format) : std::to_string(end);
}

std::string NumberScroll::IntermediateText(double value, const std::optional<NumberFormatType>& format) {
  if (format) return UIHelper::FormatNumber(static_cast<int64_t>(std::trunc(value)), *format);
  return std::to_string(std::llround(value));
}

uint32_t NumberScroll::Start(Roll roll) {
  if (!roll.setText) return 0;
  if (roll.start == roll.end) {
    roll.setText(EndText(roll.end, roll.format));
    return 0;
  }
  RoutineComponent* routines = GameEntry::RoutineComp();
  if (routines == nullptr) {
    pf::Log::Warning("[NumberScroll] No routine service: the end value is shown at once.");
    roll.setText(EndText(roll.end, roll.format));
    return 0;
  }
  return routines->StartAsync(Run(std::move(roll)));
}

}  // namespace hm
