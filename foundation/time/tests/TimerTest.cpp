/*
 * Checks timers through the service that steps them: completion, looping, pausing, cancelling,
 * time scale, owner destruction and changes made from inside an action. Each test registers timers
 * in a fresh world with a stepped clock, advances it in frames of 0.1 s and counts the calls of
 * the actions. Times that depend on summed frames are compared with a tolerance, because 0.1 has
 * no exact binary form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/time/TimerComponent.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {
namespace {

constexpr float kDt = 0.1f;

// An empty component, needed only as something a timer can be tied to.
struct Owner : pf::Component {};

struct TimerWorld {
  pf::World world;
  TimerComponent* timers;
  TimerWorld() {
    pf::MainThread::Clear();
    world.clock().UseSteppedSources();
    timers = pf::Node::Create("Timers")->AddComponent<TimerComponent>();
  }
  // Steps whole frames covering `seconds` of unscaled time.
  void Run(float seconds) { world.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }
};

TEST(TimerTest, OneShotReportsRisingElapsedAndCompletesOnce) {
  TimerWorld w;
  std::vector<float> elapsed;
  int completions = 0;
  auto t = w.timers->Register(2.0f, [&] { ++completions; }, [&](float e) { elapsed.push_back(e); });
  // Nineteen frames end one short of the 2 s duration.
  w.Run(1.9f);
  EXPECT_EQ(completions, 0);
  ASSERT_GE(elapsed.size(), 10u);
  for (size_t i = 1; i < elapsed.size(); ++i) EXPECT_GT(elapsed[i], elapsed[i - 1]);
  w.Run(0.2f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(t->IsCompleted());
  // A completed timer reports its duration exactly, not the time of the frame that passed the end.
  EXPECT_FLOAT_EQ(t->GetTimeElapsed(), 2.0f);
  EXPECT_TRUE(w.timers->Timers().empty());
  w.Run(3.0f);
  EXPECT_EQ(completions, 1);
}

TEST(TimerTest, LoopingTimerCompletesEveryPeriod) {
  TimerWorld w;
  int completions = 0;
  auto t = w.timers->Register(2.0f, [&] { ++completions; }, {}, true);
  w.Run(6.05f);
  EXPECT_EQ(completions, 3);
  // Completing a looped timer only moves its start, so it stays in the service until it is
  // cancelled.
  EXPECT_FALSE(t->IsDone());
  t->Cancel();
  w.Run(4.0f);
  EXPECT_EQ(completions, 3);
}

TEST(TimerTest, PauseShiftsTheRunByThePausedTime) {
  TimerWorld w;
  int completions = 0;
  auto t = w.timers->Register(2.0f, [&] { ++completions; });
  w.Run(0.5f);
  w.timers->Pause(t);
  EXPECT_TRUE(t->IsPaused());
  EXPECT_NEAR(t->GetTimeElapsed(), 0.5f, 1e-4);
  // These frames must still run: the timer's Update moves the start forward during the pause.
  w.Run(10.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(t->GetTimeElapsed(), 0.5f, 1e-4);
  w.timers->Resume(t);
  // The 0.5 s before the pause and 1.4 s after it make 1.9 s, so 0.1 s remains and one more frame
  // completes the timer.
  w.Run(1.4f);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(t->GetTimeRemaining(), 0.1f, 1e-3);
  w.Run(0.1f);
  EXPECT_EQ(completions, 1);
}

TEST(TimerTest, TimeScaleZeroStopsScaledTimersButNotRealTimeOnes) {
  TimerWorld w;
  int scaled = 0, real = 0;
  auto s = w.timers->Register(1.0f, [&] { ++scaled; });
  auto r = w.timers->Register(1.0f, [&] { ++real; }, {}, false, true);
  w.world.clock().SetTimeScale(0.0f);
  // Frames advance real time by 0.1 s each even at scale 0, so the real-time timer passes its 1 s
  // while the scaled one stays at 0.
  w.Run(1.5f);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  EXPECT_FLOAT_EQ(s->GetTimeElapsed(), 0.0f);
  w.world.clock().SetTimeScale(1.0f);
  w.Run(1.05f);
  EXPECT_EQ(scaled, 1);
}

TEST(TimerTest, CancelledTimerRunsNothingAndLeavesTheList) {
  TimerWorld w;
  int calls = 0;
  // Both actions share one counter, so a call of either after the cancel would show.
  auto t = w.timers->Register(1.0f, [&] { ++calls; }, [&](float) { ++calls; });
  w.Run(0.3f);
  const int before = calls;
  w.timers->Cancel(t);
  EXPECT_TRUE(t->IsCancelled());
  EXPECT_NEAR(t->GetTimeElapsed(), 0.3f, 1e-4);
  // The cancel only marks the timer; the next service update takes it out of the list.
  w.Run(0.1f);
  EXPECT_TRUE(w.timers->Timers().empty());
  w.Run(2.0f);
  EXPECT_EQ(calls, before);
  // Further calls on a done timer and on null change nothing.
  t->Pause();
  // Pause returns early on a done timer and stores no paused time.
  EXPECT_FALSE(t->IsPaused());
  w.timers->Cancel(nullptr);
  w.timers->Pause(nullptr);
  w.timers->Resume(nullptr);
}

TEST(TimerTest, OwnerDestroyedEndsTimerWithoutCompletion) {
  TimerWorld w;
  pf::Node* owner = pf::Node::Create("Owner");
  auto* ownerComponent = owner->AddComponent<Owner>();
  int completions = 0;
  auto t = w.timers->Register(1.0f, [&] { ++completions; }, {}, false, false, ownerComponent);
  w.Run(0.5f);
  pf::Destroy(owner);
  // Runs on to 1.5 s, past the timer's end, so a completion would have shown if the destroyed
  // owner had not ended it.
  w.Run(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(t->IsDone());
  // Done and completed differ here: the timer is done through its lost owner, and the completion
  // flag is never set.
  EXPECT_FALSE(t->IsCompleted());
  EXPECT_TRUE(w.timers->Timers().empty());
}

TEST(TimerTest, TimerRegisteredFromAnActionStartsNextFrame) {
  TimerWorld w;
  int innerUpdates = 0;
  TimerComponent::TimerPtr inner;
  w.timers->Register(0.1f, [&] {
    inner = w.timers->Register(5.0f, {}, [&](float) { ++innerUpdates; });
  });
  // The outer timer lasts one frame, so its action registers the inner one during this update,
  // after the queue has been merged.
  w.world.Step(kDt);
  ASSERT_TRUE(inner);
  EXPECT_EQ(innerUpdates, 0);
  EXPECT_EQ(w.timers->Timers().size(), 0u);  // the first is done, the new one is queued
  w.world.Step(kDt);
  EXPECT_EQ(innerUpdates, 1);
  EXPECT_EQ(w.timers->Timers().size(), 1u);
}

TEST(TimerTest, CancelAllFromInsideAnActionIsSafe) {
  TimerWorld w;
  int laterRuns = 0;
  TimerComponent::TimerPtr queued;
  auto first = w.timers->Register(0.1f, [&] {
    w.timers->CancelAllTimers();
    // The cancel has already emptied the queue, so this timer enters the new one and is kept.
    queued = w.timers->Register(0.1f, [&] { ++laterRuns; });
  });
  auto second = w.timers->Register(0.1f, [&] { ++laterRuns; });
  w.world.Step(kDt);
  // The second timer was due in the same frame and in the same snapshot; the cancel reached it
  // before its turn.
  EXPECT_TRUE(second->IsCancelled());
  EXPECT_EQ(laterRuns, 0);
  EXPECT_TRUE(w.timers->Timers().empty());
  w.Run(0.3f);
  EXPECT_EQ(laterRuns, 1);  // the timer registered after the cancel still runs
}

TEST(TimerTest, ZeroDurationRatios) {
  TimerWorld w;
  // Read without any frame having run: a zero duration takes the fixed ratios and avoids dividing
  // by zero.
  auto t = w.timers->Register(0.0f, {});
  EXPECT_FLOAT_EQ(t->GetRatioComplete(), 1.0f);
  EXPECT_FLOAT_EQ(t->GetRatioRemaining(), 0.0f);
  auto half = w.timers->Register(2.0f, {});
  w.Run(1.0f);
  EXPECT_NEAR(half->GetRatioComplete(), 0.5f, 1e-4);
  EXPECT_NEAR(half->GetRatioRemaining(), 0.5f, 1e-4);
}

}  // namespace
}  // namespace hm
