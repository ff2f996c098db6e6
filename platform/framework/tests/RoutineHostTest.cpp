#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

Routine ThrowsInCondition(Stepped& s) {
  co_await WaitUntil(+[]() -> bool { throw std::runtime_error("bad condition"); });
  s.Mark("never");
}

TEST(RoutineHostTest, FailingRoutineEndsAndIsLogged) {
  Stepped s;
  RoutineHost host(&s.world);
  auto id = host.StartRoutine(Throws(s));
  auto inCondition = host.StartRoutine(ThrowsInCondition(s));
  s.world.Run(2, kDt);
  EXPECT_FALSE(host.IsRunning(id));
  EXPECT_FALSE(host.IsRunning(inCondition));
  EXPECT_EQ(s.trace, (Trace{"before@0"}));
  EXPECT_EQ(host.StartRoutine(Routine()), 0u);
}


// Conditions that own heap state (captured by value) must be destroyed exactly once, by the host,
// when their wait is over. Passed by name, or built outside the co_await, they are safe.
Routine CapturingWaits(Stepped& s, std::shared_ptr<int> gate, std::shared_ptr<Operation> op) {
  const std::string name(48, 'w');  // longer than the small-string buffer
  {
    auto opened = [gate, name] { return *gate > 0 && name.size() == 48; };
    co_await WaitUntil(opened);
  }
  s.Mark("gate");
  co_await WaitForOperation(op);
  s.Mark("op");
  auto local = std::make_shared<std::string>(64, 'v');
  auto ready = [local, gate, label = std::string(40, 'l')] { return *gate > 1 && local->size() == 64; };
  auto wait = WaitUntil(ready);
  co_await wait;
  s.Mark("local");
  co_await wait;  // a named wait can be awaited again: waits from the next frame on
  s.Mark("again");
}

TEST(RoutineHostTest, CapturedConditionsOwnTheirState) {
  Stepped s;
  RoutineHost host(&s.world);
  auto gate = std::make_shared<int>(0);
  auto op = std::make_shared<Operation>();
  auto id = host.StartRoutine(CapturingWaits(s, gate, op));
  EXPECT_EQ(gate.use_count(), 4);  // ours, the argument, the named closure, the waiting condition
  s.world.Run(2, kDt);
  EXPECT_TRUE(s.trace.empty());
  *gate = 1;
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace, (Trace{"gate@3"}));
  EXPECT_EQ(gate.use_count(), 2);  // the closure and its condition are gone
  EXPECT_EQ(op.use_count(), 3);    // ours, the argument, the wait: kept alive while waiting
  op->done = true;
  s.world.Run(1, kDt);
  EXPECT_EQ(op.use_count(), 2);
  s.world.Run(2, kDt);
  *gate = 2;
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace, (Trace{"gate@3", "op@4", "local@7"}));
  s.world.Run(1, kDt);
  EXPECT_EQ(s.trace.back(), "again@8");
  EXPECT_FALSE(host.IsRunning(id));
  EXPECT_EQ(gate.use_count(), 1);
}

// A condition temporary that owns state is refused at compile time where the compiler would
// destroy it twice; by-reference captures, named conditions and std::function always work.
template <typename F>
concept Waitable = requires(F&& f) { WaitUntil(std::forward<F>(f)); };
auto g_owning = [p = std::make_shared<int>(1)] { return *p > 0; };
int g_flag = 0;
auto g_byRef = [&flag = g_flag] { return flag > 0; };
static_assert(Waitable<decltype(g_owning)&>);
static_assert(Waitable<decltype(g_byRef)>);
static_assert(Waitable<std::function<bool()>>);
static_assert(Waitable<bool (*)()>);
static_assert(!Waitable<int>);
#if defined(__GNUC__) && !defined(__clang__)
static_assert(!Waitable<decltype(g_owning)>);
#endif

Routine Nested(Stepped& s, std::shared_ptr<int> gate, int depth) {
  s.Mark("in" + std::to_string(depth));
  if (depth > 0) co_await Nested(s, gate, depth - 1);
  auto opened = [gate, tag = std::string(32, 'n')] { return *gate > 0 && !tag.empty(); };
  co_await WaitUntil(opened);
  s.Mark("out" + std::to_string(depth));
}

// Starts a routine from inside its own condition and from its body, while the host is stepping,
// so the routine list grows while a routine is being checked and resumed.
Routine Spawner(Stepped& s, RoutineHost& host, std::shared_ptr<int> gate) {
  auto spawn = [&s, &host, gate, name = std::string(40, 's')] {
    for (int i = 0; i < 16; ++i) host.StartRoutine(Ticker(s, "t"));
    return *gate > 0 && name.size() == 40;
  };
  co_await WaitUntil(spawn);
  for (int i = 0; i < 16; ++i) host.StartRoutine(Nested(s, gate, 2));
  s.Mark("spawned");
  co_await Nested(s, gate, 3);
  s.Mark("spawner-done");
}

TEST(RoutineHostTest, StartingRoutinesFromInsideAWait) {
  Stepped s;
  RoutineHost host(&s.world);
  auto gate = std::make_shared<int>(1);
  auto id = host.StartRoutine(Spawner(s, host, gate));
  *gate = 0;
  s.world.Run(1, kDt);  // condition starts 16 tickers, then holds
  *gate = 1;
  s.world.Run(1, kDt);
  EXPECT_TRUE(host.IsRunning(id));
  EXPECT_EQ(host.RunningCount(), 1u + 32u + 16u);  // spawner, tickers (frames 1, 2), nested
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "spawned@2"), 1);
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "in0@2"), 16 + 1);
  s.world.Run(3, kDt);  // each level waits one frame after its child ends
  EXPECT_TRUE(host.IsRunning(id));
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "out2@5"), 16 + 1);
  s.world.Run(1, kDt);
  EXPECT_FALSE(host.IsRunning(id));
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "out3@6"), 1);
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "spawner-done@6"), 1);
  host.StopAllRoutines();
  EXPECT_EQ(gate.use_count(), 1);
}

// A routine stopped by its own condition, or stopped while a child waits, ends without running on,
// and the child's frame and its condition go with it.
Routine StoppedInCondition(Stepped& s, RoutineHost& host, RoutineHost::RoutineId& self, std::shared_ptr<int> gate) {
  auto stop = [&host, &self, gate] {
    host.StopRoutine(self);
    return true;
  };
  co_await WaitUntil(stop);
  s.Mark("never");
}

Routine StoppedInChild(Stepped& s, RoutineHost& host, RoutineHost::RoutineId& self, std::shared_ptr<int> gate) {
  co_await Nested(s, gate, 1);
  host.StopRoutine(self);
  co_await NextFrame();
  s.Mark("never");
}

TEST(RoutineHostTest, StopFromInsideAWaitOrAChild) {
  Stepped s;
  RoutineHost host(&s.world);
  auto gate = std::make_shared<int>(0);
  RoutineHost::RoutineId a = 0, b = 0, c = 0;
  a = host.StartRoutine(StoppedInCondition(s, host, a, gate));
  b = host.StartRoutine(StoppedInChild(s, host, b, gate));
  c = host.StartRoutine(Nested(s, gate, 4));
  s.world.Run(1, kDt);
  EXPECT_FALSE(host.IsRunning(a));
  EXPECT_TRUE(host.IsRunning(b));
  host.StopRoutine(c);  // stopped while five nested frames wait
  *gate = 1;
  s.world.Run(3, kDt);
  EXPECT_FALSE(host.IsRunning(b));
  EXPECT_EQ(std::count_if(s.trace.begin(), s.trace.end(), [](const std::string& m) { return m.starts_with("never"); }), 0);
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "out0@2"), 1);  // not the stopped one's
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), "out1@3"), 1);  // the child ran to its end
  EXPECT_EQ(gate.use_count(), 1);
}

}  // namespace
}  // namespace pf
