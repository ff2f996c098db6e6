/*
 * Exercises the static ReferencePool with one small type: reuse, refused releases, copies and
 * concurrent use. The pool and its counters outlive a single test, so counts are compared with an
 * earlier GetInfo snapshot and not with fixed numbers. Item counts its Clear calls, which shows
 * whether a release was accepted.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/framework/ReferencePool.h"

namespace pf {
namespace {

struct Item : IReference {
  int payload = 0;
  int clears = 0;
  void Clear() override {
    payload = 0;
    ++clears;
  }
};

TEST(ReferencePoolTest, ReleaseClearsAndAcquireReusesTheFreeInstance) {
  auto base = ReferencePool::GetInfo<Item>();
  Item* a = ReferencePool::Acquire<Item>();
  // Clear resets payload but not clears, so a reused instance may arrive here with a count above
  // zero.
  const int clears = a->clears;
  a->payload = 9;
  ReferencePool::Release(a);
  EXPECT_EQ(a->payload, 0);
  EXPECT_EQ(a->clears, clears + 1);
  Item* b = ReferencePool::Acquire<Item>();
  EXPECT_EQ(b, a);
  auto info = ReferencePool::GetInfo<Item>();
  EXPECT_EQ(info.AcquireCount, base.AcquireCount + 2);
  EXPECT_EQ(info.ReleaseCount, base.ReleaseCount + 1);
  EXPECT_EQ(info.UsingCount, base.UsingCount + 1);
  ReferencePool::Release(b);
}

TEST(ReferencePoolTest, DoubleReleaseIsRefused) {
  // A second release would hand the same instance to two later Acquire calls.
  Item* a = ReferencePool::Acquire<Item>();
  const int clears = a->clears;
  ReferencePool::Release(a);
  ReferencePool::Release(a);
  Item* x = ReferencePool::Acquire<Item>();
  Item* y = ReferencePool::Acquire<Item>();
  EXPECT_NE(x, y);
  EXPECT_EQ(a->clears, clears + 1);
  ReferencePool::Release(x);
  ReferencePool::Release(y);
  ReferencePool::Release(nullptr);  // logged, no crash
}

TEST(ReferencePoolTest, RacingReleasesOfOneInstanceAcceptOnlyOne) {
  for (int round = 0; round < 200; ++round) {
    Item* a = ReferencePool::Acquire<Item>();
    const auto base = ReferencePool::GetInfo<Item>();
    // Both threads hold the same pointer, and whichever release comes second has to be refused.
    std::thread t1([a] { ReferencePool::Release(a); });
    std::thread t2([a] { ReferencePool::Release(a); });
    t1.join();
    t2.join();
    ASSERT_EQ(ReferencePool::GetInfo<Item>().ReleaseCount, base.ReleaseCount + 1) << round;
    Item* x = ReferencePool::Acquire<Item>();
    Item* y = ReferencePool::Acquire<Item>();
    ASSERT_NE(x, y) << round;
    ReferencePool::Release(x);
    ReferencePool::Release(y);
  }
}

TEST(ReferencePoolTest, ACopyIsANewInstanceInNoPool) {
  Item* a = ReferencePool::Acquire<Item>();
  a->payload = 4;
  ReferencePool::Release(a);  // in its pool now
  Item copy = *a;
  // b comes from new and passes to the pool on Release. The copy must not inherit the mark that a
  // is already pooled, or this release would be refused.
  Item* b = new Item(copy);  // a copy of an instance in the pool: releasable once
  const auto base = ReferencePool::GetInfo<Item>();
  ReferencePool::Release(b);
  EXPECT_EQ(ReferencePool::GetInfo<Item>().ReleaseCount, base.ReleaseCount + 1);
  EXPECT_EQ(ReferencePool::GetInfo<Item>().UnusedCount, base.UnusedCount + 1);
}

TEST(ReferencePoolTest, ConcurrentAcquireReleaseKeepsCounts) {
  auto base = ReferencePool::GetInfo<Item>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) ReferencePool::Release(ReferencePool::Acquire<Item>());
    });
  }
  for (auto& th : threads) th.join();
  auto info = ReferencePool::GetInfo<Item>();
  EXPECT_EQ(info.UsingCount, base.UsingCount);
  EXPECT_EQ(info.AcquireCount, base.AcquireCount + 8000);
  // Each thread holds one instance at a time, so at most 4 new ones can end up unused, while 4 x
  // 2000 rounds give the 8000 acquires.
  EXPECT_LE(info.UnusedCount, base.UnusedCount + 4);
}

}  // namespace
}  // namespace pf
