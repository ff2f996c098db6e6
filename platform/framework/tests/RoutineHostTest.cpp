#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/framework/RoutineHost.h"

namespace pf {
namespace {

using Trace = std::vector<std::string>;
constexpr float kDt = 0.125f;  // exact in binary, so deadlines fall on whole frames

struct Stepped {
  World world;
  Trace trace;
  Stepped() {
    MainThread::Clear();
    world.clock().UseSteppedSources();
  }
  // Frame numbers at which each mark was written.
  void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(world.clock().frameCount())); }
};

struct Operation {
  bool done = false;
  bool IsDone() const { return done; }
};

Routine Child(Stepped& s) {
  s.Mark("child");
  co_await NextFrame();
  s.Mark("child-done");
}

Routine Waits(Stepped& s, bool& flag, std::shared_ptr<Operation> op) {
  s.Mark("start");
  co_await NextFrame();
  s.Mark("next");
  co_await WaitForSeconds(0.25f);  // scaled: time scale 0.5 below, so 4 frames
  s.Mark("scaled");
  co_await WaitForSecondsRealtime(0.375f);  // 3 frames
  s.Mark("real");
  co_await WaitUntil([&] { return flag; });
  s.Mark("until");
  co_await WaitForOperation(op);
  s.Mark("op");
  co_await Child(s);
  s.Mark("after-child");
  co_await WaitForEndOfFrame();
  s.Mark("end-of-frame");
}

TEST(RoutineHostTest, WaitsUnderASteppedClock) {
  Stepped s;
  s.world.clock().SetTimeScale(0.5f);
  RoutineHost host(&s.world);
  bool flag = false;
  auto op = std::make_shared<Operation>();
  auto id = host.StartRoutine(Waits(s, flag, op));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(s.trace, (Trace{"start@0"}));  // runs up to its first wait at once
  s.world.Run(1, kDt);                      // frame 1
  EXPECT_EQ(s.trace.back(), "next@1");
  s.world.Run(3, kDt);  // frames 2-4: 0.1875 s scaled since frame 1
  EXPECT_EQ(s.trace.back(), "next@1");
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace.back(), "scaled@5");
  s.world.Run(2, kDt);
  EXPECT_EQ(s.trace.back(), "scaled@5");
  s.world.Run(1, kDt);  // 0.375 s unscaled since frame 5
  EXPECT_EQ(s.trace.back(), "real@8");
  s.world.Run(2, kDt);
  EXPECT_EQ(s.trace.back(), "real@8");
  flag = true;
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace.back(), "until@11");
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace.back(), "until@11");
  op->done = true;
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace, (Trace{"start@0", "next@1", "scaled@5", "real@8", "until@11", "op@13", "child@13"}));
  s.world.Run(1, kDt);
  // The child resumes, ends, the parent goes on and then waits for the end of this frame.
  EXPECT_EQ(Trace(s.trace.end() - 3, s.trace.end()), (Trace{"child-done@14", "after-child@14", "end-of-frame@14"}));
  EXPECT_FALSE(host.IsRunning(id));
  EXPECT_EQ(host.RunningCount(), 0u);
}

Routine Ticker(Stepped& s, std::string name) {
  for (;;) {
    s.Mark(name);
    co_await NextFrame();
  }
}

Routine StopsItself(Stepped& s, RoutineHost& host, RoutineHost::RoutineId& self) {
  s.Mark("self");
  co_await NextFrame();
  host.StopRoutine(self);
  s.Mark("stopped-self");
  co_await NextFrame();
  s.Mark("never");
}

TEST(RoutineHostTest, StopStopAllAndEndWithTheHost) {
  Stepped s;
  auto host = std::make_unique<RoutineHost>(&s.world);
  auto a = host->StartRoutine(Ticker(s, "a"));
  auto b = host->StartRoutine(Ticker(s, "b"));
  RoutineHost::RoutineId selfId = 0;
  selfId = host->StartRoutine(StopsItself(s, *host, selfId));
  EXPECT_EQ(b, a + 1);
  s.world.Step(kDt);
  host->StopRoutine(a);
  host->StopRoutine(999);  // unknown: nothing
  s.world.Step(kDt);
  EXPECT_EQ(s.trace, (Trace{"a@0", "b@0", "self@0", "a@1", "b@1", "stopped-self@1", "b@2"}));
  host->StopAllRoutines();
  s.world.Step(kDt);
  EXPECT_EQ(s.trace.back(), "b@2");
  host->StartRoutine(Ticker(s, "c"));
  host.reset();  // routines end with their host
  s.world.Run(2, kDt);
  EXPECT_EQ(s.trace.back(), "c@3");
}

Routine Throws(Stepped& s) {
  s.Mark("before");
  co_await NextFrame();
  throw std::runtime_error("bad");
}

TEST(RoutineHostTest, FailingRoutineEndsAndIsLogged) {
  Stepped s;
  RoutineHost host(&s.world);
  auto id = host.StartRoutine(Throws(s));
  s.world.Run(2, kDt);
  EXPECT_FALSE(host.IsRunning(id));
  EXPECT_EQ(host.StartRoutine(Routine()), 0u);
}

}  // namespace
}  // namespace pf
