/*
 * Exercises the event bus from subscription to release, with events queued by Fire until Drain or
 * dispatched at once by FireNow. Handlers note what they hear in local traces or counters, and the
 * expected values pin order, counts and what happens when a handler changes the bus during a
 * dispatch. Events come from the shared ReferencePool, so the tests look at a cleared value or at
 * differences in the pool's counters to see that one was released. The last test ties a handler to
 * the lifetime of an EventSubscription.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
namespace {

class TestArgs : public BaseEventArgs {
 public:
  static int EventId() { return EventClassId<TestArgs>(); }
  int Id() const override { return EventId(); }
  // Leaves -1, which differs from the initial 0 and from the values the tests send, so a test can
  // tell that the event was released.
  void Clear() override { value = -1; }
  int value = 0;

  static TestArgs* Create(int v) {
    auto* e = ReferencePool::Acquire<TestArgs>();
    e->value = v;
    return e;
  }
};

class OtherArgs : public BaseEventArgs {
 public:
  int Id() const override { return EventClassId<OtherArgs>(); }
  void Clear() override {}
};

// Collects warning and error lines.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    Log::AddListener(this, [this](const std::string& m, const std::string&, LogLevel l) {
      if (l >= LogLevel::Warning) lines.push_back(m);
    });
  }
  ~LogCapture() { Log::RemoveListener(this); }
  int CountOf(const std::string& text) const {
    int n = 0;
    for (auto& l : lines) n += l == text;
    return n;
  }
};

struct Listener {
  std::vector<std::string>* trace = nullptr;
  std::string name;
  // The cast is unchecked, so a Listener may be subscribed only to the TestArgs id. With name "a"
  // and value 7 it records "a:7".
  void On(void*, BaseEventArgs& e) {
    trace->push_back(name + ":" + std::to_string(static_cast<TestArgs&>(e).value));
  }
};

TEST(EventBusTest, HandlersRunInSubscriptionOrderAndDuplicatesAreRefused) {
  EventBus bus;
  LogCapture log;
  std::vector<std::string> trace;
  Listener a{&trace, "a"}, b{&trace, "b"};
  auto ha = EventHandler::Of<&Listener::On>(&a);
  auto hb = EventHandler::Of<&Listener::On>(&b);
  bus.Subscribe(TestArgs::EventId(), ha);
  bus.Subscribe(TestArgs::EventId(), hb);
  // Built anew, yet equal to ha: same object, same method. It is refused and logged once, so a is
  // heard once per event.
  bus.Subscribe(TestArgs::EventId(), EventHandler::Of<&Listener::On>(&a));
  const std::string dup = "Event '" + std::to_string(TestArgs::EventId()) + "' not allow duplicate handler.";
  EXPECT_EQ(log.CountOf(dup), 1);
  EXPECT_TRUE(bus.Check(TestArgs::EventId(), ha));
  EXPECT_EQ(bus.EventHandlerCount(TestArgs::EventId()), 2u);

  bus.Fire(this, TestArgs::Create(7));
  EXPECT_TRUE(trace.empty());  // queued until the drain
  EXPECT_EQ(bus.Drain(), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a:7", "b:7"}));

  bus.Unsubscribe(TestArgs::EventId(), ha);
  EXPECT_FALSE(bus.Check(TestArgs::EventId(), ha));
  bus.Unsubscribe(TestArgs::EventId(), ha);
  EXPECT_EQ(log.CountOf("Event '" + std::to_string(TestArgs::EventId()) + "' not exists specified handler."), 1);
}

TEST(EventBusTest, InvalidInputsAreLoggedWithTheirTexts) {
  EventBus bus;
  LogCapture log;
  // Each text is expected twice, once from each call of a pair: null events to Fire and FireNow,
  // empty handlers to Subscribe and Unsubscribe.
  bus.Fire(nullptr, nullptr);
  bus.FireNow(nullptr, nullptr);
  bus.Subscribe(1, EventHandler());
  bus.Unsubscribe(1, EventHandler());
  EXPECT_EQ(log.CountOf("Event is invalid."), 2);
  EXPECT_EQ(log.CountOf("Event handler is invalid."), 2);
  EXPECT_EQ(bus.EventHandlerCount(), 0u);
}

TEST(EventBusTest, HandlerIdentity) {
  Listener a, b;
  int owner = 0;
  auto noop = [](void*, BaseEventArgs&) {};
  // Both hold 0; just their addresses differ, and that must be enough to make two handlers with
  // the same owner and function unequal.
  static const char k1 = 0, k2 = 0;
  struct Case {
    EventHandler x, y;
    bool equal;
  };
  const Case cases[] = {
      {EventHandler::Of<&Listener::On>(&a), EventHandler::Of<&Listener::On>(&a), true},
      {EventHandler::Of<&Listener::On>(&a), EventHandler::Of<&Listener::On>(&b), false},
      {EventHandler(&owner, noop, &k1), EventHandler(&owner, noop, &k1), true},
      {EventHandler(&owner, noop, &k1), EventHandler(&owner, noop, &k2), false},
      {EventHandler(&owner, noop), EventHandler(&a, noop), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].x == cases[i].y, cases[i].equal) << i;
}

// The first handler removes the second while the list is being walked. The third must still run,
// which would fail if the removal shifted the list under the walk. Two handlers remain, h1 and the
// third.
TEST(EventBusTest, UnsubscribingTheNextHandlerDuringDispatchSkipsOnlyIt) {
  EventBus bus;
  std::vector<std::string> trace;
  Listener second{&trace, "second"}, third{&trace, "third"};
  auto h2 = EventHandler::Of<&Listener::On>(&second);
  int token = 0;
  auto h1 = EventHandler(&token, [&](void*, BaseEventArgs&) {
    trace.push_back("first");
    bus.Unsubscribe(TestArgs::EventId(), h2);
  });
  bus.Subscribe(TestArgs::EventId(), h1);
  bus.Subscribe(TestArgs::EventId(), h2);
  bus.Subscribe(TestArgs::EventId(), EventHandler::Of<&Listener::On>(&third));
  bus.FireNow(nullptr, TestArgs::Create(1));
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "third:1"}));
  EXPECT_FALSE(bus.Check(TestArgs::EventId(), h2));
  EXPECT_EQ(bus.EventHandlerCount(TestArgs::EventId()), 2u);
}

TEST(EventBusTest, HandlerMayUnsubscribeItself) {
  EventBus bus;
  int runs = 0, token = 0;
  // Declared before it is assigned, because the lambda refers to it; by the time the event fires,
  // self is the complete handler to remove.
  EventHandler self;
  self = EventHandler(&token, [&](void*, BaseEventArgs&) {
    ++runs;
    bus.Unsubscribe(TestArgs::EventId(), self);
  });
  bus.Subscribe(TestArgs::EventId(), self);
  bus.FireNow(nullptr, TestArgs::Create(1));
  bus.FireNow(nullptr, TestArgs::Create(2));
  EXPECT_EQ(runs, 1);
}

// Event 1 queues 10 behind 2 and 3, while 2 dispatches 20 on the spot, before -2 is noted. Drain
// counts the four queued events 1, 2, 3 and 10, not the nested 20.
TEST(EventBusTest, EventFiredFromHandlerRunsInSameDrainAfterEarlierOnes) {
  EventBus bus;
  std::vector<int> seen;
  int token = 0;
  bus.Subscribe(TestArgs::EventId(), EventHandler(&token, [&](void*, BaseEventArgs& e) {
                  int v = static_cast<TestArgs&>(e).value;
                  seen.push_back(v);
                  if (v == 1) bus.Fire(nullptr, TestArgs::Create(10));
                  if (v == 2) {
                    bus.FireNow(nullptr, TestArgs::Create(20));  // runs before this returns
                    seen.push_back(-2);
                  }
                }));
  bus.Fire(nullptr, TestArgs::Create(1));
  bus.Fire(nullptr, TestArgs::Create(2));
  bus.Fire(nullptr, TestArgs::Create(3));
  EXPECT_EQ(bus.Drain(), 4);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, -2, 3, 10}));
  EXPECT_EQ(bus.EventCount(), 0u);
}

TEST(EventBusTest, EventsAreReleasedToTheirPoolAfterDispatch) {
  EventBus bus;
  // Nobody hears it: still released, and the next Create hands out the same instance.
  TestArgs* first = TestArgs::Create(5);
  bus.Fire(nullptr, first);
  bus.Drain();
  // The pointer may still be read after release, since the pool keeps the instance for reuse.
  EXPECT_EQ(first->value, -1);  // Clear ran
  TestArgs* second = TestArgs::Create(6);
  EXPECT_EQ(second, first);
  bus.FireNow(nullptr, second);
  EXPECT_EQ(TestArgs::Create(0), first);
  // The instance from the last Create was not fired, so no dispatch releases it and the test does
  // so itself.
  ReferencePool::Release(first);
}

// An exception from one handler must neither leave FireNow nor keep the later handler and the
// release from happening.
TEST(EventBusTest, ThrowingHandlerIsLoggedAndTheRestRun) {
  EventBus bus;
  LogCapture log;
  int after = 0, t1 = 0, t2 = 0;
  bus.Subscribe(TestArgs::EventId(), EventHandler(&t1, [](void*, BaseEventArgs&) {
                  throw std::runtime_error("boom");
                }));
  bus.Subscribe(TestArgs::EventId(), EventHandler(&t2, [&](void*, BaseEventArgs&) { ++after; }));
  TestArgs* e = TestArgs::Create(3);
  bus.FireNow(nullptr, e);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(e->value, -1);  // released
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines.back().find("boom"), std::string::npos);
}

TEST(EventBusTest, TagSubscriptionSharesTheIdOfTheHash) {
  EventBus bus;
  int token = 0;
  auto h = EventHandler(&token, [](void*, BaseEventArgs&) {});
  bus.Subscribe("path_find", h);
  // The number is written out rather than computed, so the test also fails if the id made from the
  // tag changes.
  EXPECT_TRUE(bus.Check(-1645199417, h));
  bus.Unsubscribe(-1645199417, h);
  EXPECT_FALSE(bus.Check("path_find", h));
}

// The worker sends 5000 events with values from 2 up, so value 0 comes just from the main thread,
// and its handler fires one more. That makes 5000 + 1 + 1 = 5002 heard.
TEST(EventBusTest, WorkerFiresWhileMainThreadDrains) {
  EventBus bus;
  constexpr int kPerThread = 5000;
  std::atomic<int> heard{0};
  std::atomic<bool> refire{true};
  int token = 0;
  bus.Subscribe(TestArgs::EventId(), EventHandler(&token, [&](void*, BaseEventArgs& e) {
                  ++heard;
                  // A handler firing during the drain must not deadlock against the worker.
                  if (static_cast<TestArgs&>(e).value == 0 && refire.exchange(false))
                    bus.Fire(nullptr, TestArgs::Create(1));
                }));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kPerThread; ++i) bus.Fire(nullptr, TestArgs::Create(i + 2));
    done = true;
  });
  bus.Fire(nullptr, TestArgs::Create(0));
  // Runs until the worker is done and the queue is empty. The cap on frames bounds the loop, and
  // the drain after join picks up whatever is then left.
  for (int frame = 0; frame < 100000 && (!done || bus.EventCount() > 0); ++frame) bus.Drain();
  worker.join();
  bus.Drain();
  EXPECT_EQ(heard.load(), kPerThread + 2);
}

TEST(EventBusTest, AListErasedAndMadeAgainGetsTheNextEvents) {
  // Each way a handler list goes away, followed by a new subscription to the same id.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below capture nothing and get the bus and handler
    // as arguments.
    void (*drop)(EventBus& bus, const EventHandler& old);
  };
  const Case cases[] = {
      {"unsubscribed", [](EventBus& bus, const EventHandler& old) { bus.Unsubscribe(TestArgs::EventId(), old); }},
      {"unsubscribed during a dispatch",
       [](EventBus& bus, const EventHandler& old) {
         int token = 0;
         // Listens to another event's id, so old is removed in the middle of a dispatch, but not
         // of its own list.
         EventHandler remover(&token, [&](void*, BaseEventArgs&) { bus.Unsubscribe(TestArgs::EventId(), old); });
         bus.Subscribe(OtherArgs().Id(), remover);
         bus.FireNow(nullptr, ReferencePool::Acquire<OtherArgs>());
         bus.Unsubscribe(OtherArgs().Id(), remover);
       }},
      {"shut down", [](EventBus& bus, const EventHandler&) { bus.Shutdown(); }},
  };
  for (const Case& c : cases) {
    EventBus bus;
    int oldHeard = 0, newHeard = 0, strayHeard = 0, t1 = 0, t2 = 0, t3 = 0;
    EventHandler old(&t1, [&](void*, BaseEventArgs&) { ++oldHeard; });
    bus.Subscribe(TestArgs::EventId(), old);
    bus.FireNow(nullptr, TestArgs::Create(1));  // the list is now the one looked up last
    c.drop(bus, old);
    EXPECT_EQ(bus.EventHandlerCount(TestArgs::EventId()), 0u) << c.what;
    // Nobody is subscribed here, so oldHeard stays at 1 from the first event; event 3 then reaches
    // just the new handler.
    bus.FireNow(nullptr, TestArgs::Create(2));
    // Another id's list may now sit where the old list was.
    bus.Subscribe(12345, EventHandler(&t3, [&](void*, BaseEventArgs&) { ++strayHeard; }));
    bus.Subscribe(TestArgs::EventId(), EventHandler(&t2, [&](void*, BaseEventArgs&) { ++newHeard; }));
    bus.Fire(nullptr, TestArgs::Create(3));
    bus.Drain();
    EXPECT_EQ(oldHeard, 1) << c.what;
    EXPECT_EQ(newHeard, 1) << c.what;
    EXPECT_EQ(strayHeard, 0) << c.what;
  }
}

// The outer drain runs 1 and 2. The handler of 2 queues 5 and drains again, which runs 3, 4 and 5,
// so the nested call returns 3, the outer one 2, and -2 comes last.
TEST(EventBusTest, HandlersThatDrainOrShutDownMidDrain) {
  EventBus bus;
  std::vector<int> seen;
  size_t queuedAtTwo = 0;
  int nested = 0, token = 0;
  bus.Subscribe(TestArgs::EventId(), EventHandler(&token, [&](void*, BaseEventArgs& e) {
                  const int v = static_cast<TestArgs&>(e).value;
                  seen.push_back(v);
                  if (v == 2) {
                    queuedAtTwo = bus.EventCount();
                    bus.Fire(nullptr, TestArgs::Create(5));
                    nested = bus.Drain();  // the rest, in order, before this returns
                    seen.push_back(-2);
                  }
                }));
  for (int v = 1; v <= 4; ++v) bus.Fire(nullptr, TestArgs::Create(v));
  EXPECT_EQ(bus.Drain(), 2);
  EXPECT_EQ(nested, 3);
  EXPECT_EQ(queuedAtTwo, 2u);  // 3 and 4 are still waiting while 2 runs
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, -2}));

  // Shutting down from a handler releases what is still waiting without dispatch.
  EventBus other;
  const auto before = ReferencePool::GetInfo<TestArgs>();
  std::vector<int> heard;
  other.Subscribe(TestArgs::EventId(), EventHandler(&token, [&](void*, BaseEventArgs& e) {
                    heard.push_back(static_cast<TestArgs&>(e).value);
                    other.Shutdown();
                  }));
  for (int v = 1; v <= 3; ++v) other.Fire(nullptr, TestArgs::Create(v));
  EXPECT_EQ(other.Drain(), 1);
  EXPECT_EQ(heard, (std::vector<int>{1}));
  EXPECT_EQ(other.EventCount(), 0u);
  const auto after = ReferencePool::GetInfo<TestArgs>();
  EXPECT_EQ(after.UsingCount, before.UsingCount);
  // One event was dispatched and two were dropped while waiting; each must have been released
  // once.
  EXPECT_EQ(after.ReleaseCount, before.ReleaseCount + 3);
}

// The bus goes out of scope with two events queued, and its destructor alone must give them back.
// The counters are compared as differences because the pool is shared with the other tests.
TEST(EventBusTest, ShutdownReleasesQueuedEvents) {
  auto before = ReferencePool::GetInfo<OtherArgs>();
  {
    EventBus bus;
    bus.Fire(nullptr, ReferencePool::Acquire<OtherArgs>());
    bus.Fire(nullptr, ReferencePool::Acquire<OtherArgs>());
  }
  auto after = ReferencePool::GetInfo<OtherArgs>();
  EXPECT_EQ(after.UsingCount, before.UsingCount);
  EXPECT_EQ(after.ReleaseCount, before.ReleaseCount + 2);
}

}  // namespace
}  // namespace pf


namespace pf {
namespace {

// Leaving the inner scope ends sub, so event 2 is not heard and heard stays 1. outer is declared
// outside the bus's scope to outlive it: it must turn inactive by itself, and a later Reset must
// do no harm.
TEST(EventSubscriptionTest, EndsWithItsOwnerAndMayOutliveTheBus) {
  int token = 0, heard = 0;
  auto handler = EventHandler(&token, [&](void*, BaseEventArgs&) { ++heard; });
  EventSubscription outer;
  {
    EventBus bus;
    {
      EventSubscription sub(bus, TestArgs::EventId(), handler);
      EXPECT_TRUE(bus.Check(TestArgs::EventId(), handler));
      bus.FireNow(nullptr, TestArgs::Create(1));
    }
    EXPECT_FALSE(bus.Check(TestArgs::EventId(), handler));
    bus.FireNow(nullptr, TestArgs::Create(2));
    outer = EventSubscription(bus, "path_find", handler);
    EXPECT_TRUE(bus.Check(-1645199417, handler));
  }
  EXPECT_FALSE(outer.active());  // the bus is gone; resetting is harmless
  outer.Reset();
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace pf
