/*
 * Checks the routine service's ids, its stop calls, its handling of ended routines and its cleanup
 * on destruction, and that GameEntry finds the time services. Each test builds a fresh world with
 * a stepped clock, starts small coroutines that write to local variables, runs some frames and
 * compares. A counter that no longer rises is the proof that a routine has stopped.
 */
#include <gtest/gtest.h>

#include "foundation/entry/GameEntry.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {
namespace {

// The count is taken by reference, so the variable must outlive the routine.
pf::Routine Forever(int& steps) {
  for (;;) {
    ++steps;
    co_await pf::NextFrame();
  }
}

pf::Routine Frames(int frames, bool& ended) {
  for (int i = 0; i < frames; ++i) co_await pf::NextFrame();
  ended = true;
}

struct RoutineWorld {
  pf::World world;
  RoutineComponent* routines;
  RoutineWorld() {
    pf::MainThread::Clear();
    world.clock().UseSteppedSources();
    // The counter is static and would carry over from earlier tests; the reset makes the first id
    // 1.
    RoutineComponent::ID = 0;
    routines = pf::Node::Create("Routines")->AddComponent<RoutineComponent>();
  }
};

TEST(RoutineTest, IdsCountFromOneAndStopByIdStopsThatRoutine) {
  RoutineWorld w;
  int a = 0, b = 0;
  EXPECT_EQ(w.routines->StartAsync(Forever(a)), 1u);
  EXPECT_EQ(w.routines->StartAsync(Forever(b)), 2u);
  w.world.Run(3, 0.1f);
  w.routines->StopAsync(1);
  // No routine has id 7, so this call must leave the second routine running.
  w.routines->StopAsync(7);
  const int aStopped = a;
  w.world.Run(3, 0.1f);
  EXPECT_EQ(a, aStopped);
  // Both counters ran side by side until the stop, so a higher b shows that only the first routine
  // was halted.
  EXPECT_GT(b, aStopped);
  EXPECT_FALSE(w.routines->IsRunning(1));
  EXPECT_TRUE(w.routines->IsRunning(2));
  w.routines->StopAll();
  EXPECT_EQ(w.routines->Count(), 0u);
  const int bStopped = b;
  w.world.Run(2, 0.1f);
  EXPECT_EQ(b, bStopped);
}

TEST(RoutineTest, RoutineEndingByItselfLeavesTheMap) {
  RoutineWorld w;
  bool ended = false;
  const uint32_t id = w.routines->StartAsync(Frames(2, ended));
  EXPECT_TRUE(w.routines->IsRunning(id));
  // The routine waits for two frames; the third step leaves room for it to finish.
  w.world.Run(3, 0.1f);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(w.routines->IsRunning(id));
  EXPECT_EQ(w.routines->Count(), 0u);
  w.routines->StopAsync(id);  // stopping an ended routine does nothing
}

TEST(RoutineTest, DestroyingTheServiceStopsItsRoutines) {
  RoutineWorld w;
  int steps = 0;
  w.routines->StartAsync(Forever(steps));
  w.world.Run(2, 0.1f);
  pf::Destroy(w.routines->node());
  w.world.Step(0.1f);
  // Read after one further step, so that only steps made after the destruction has been processed
  // would fail the test.
  const int after = steps;
  w.world.Run(3, 0.1f);
  EXPECT_EQ(steps, after);
}

TEST(RoutineTest, GameEntryFindsTheTimeServices) {
  RoutineWorld w;
  pf::Node* n = w.routines->node();
  auto* timer = n->AddComponent<TimerComponent>();
  auto* time = n->AddComponent<TimeComponent>();
  GameEntry::InitCustomComponents();
  EXPECT_EQ(GameEntry::Timer(), timer);
  EXPECT_EQ(GameEntry::RoutineComp(), w.routines);
  EXPECT_EQ(GameEntry::TimeComp(), time);
}

}  // namespace
}  // namespace hm
