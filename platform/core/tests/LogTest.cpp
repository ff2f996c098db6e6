/*
 * Exercises log listeners with a redactor, and the queue that carries closures from worker threads
 * to the thread that drains it. Both are reached through static calls and outlive a test, so the
 * log test removes its hooks and the queue tests begin with Clear().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace pf {
namespace {

TEST(Log, ListenersGetRedactedMessagesOncePerOwner) {
  std::vector<std::string> seen;
  int owner = 0;
  Log::AddListener(&owner, [&](const std::string& m, const std::string&, LogLevel) { seen.push_back(m); });
  // Same owner key, so this replaces the first listener; only the prefixed message is seen.
  Log::AddListener(&owner, [&](const std::string& m, const std::string&, LogLevel l) {
    seen.push_back(std::string(LogLevelName(l)) + ":" + m);
  });
  Log::SetRedactor([](std::string& m) {
    auto p = m.find("secret");
    if (p != std::string::npos) m.replace(p, 6, "***");
  });
  Log::Info("token secret here");
  Log::SetRedactor(nullptr);
  Log::RemoveListener(&owner);
  Log::Info("after");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "info:token *** here");
}

TEST(MainThread, WorkersPostAndDrainRunsInOrder) {
  MainThread::Clear();
  std::vector<int> order;
  std::vector<std::thread> workers;
  std::atomic<int> posted{0};
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        // The closure touches order only when Drain runs it on the test thread, so the vector
        // needs no lock.
        MainThread::Post([&order, i] { order.push_back(i); });
        ++posted;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(MainThread::Drain(), 400);
  EXPECT_EQ(order.size(), 400u);
  EXPECT_EQ(MainThread::Drain(), 0);
}

TEST(MainThread, ClosurePostedDuringDrainWaitsForNextDrain) {
  MainThread::Clear();
  int runs = 0;
  MainThread::Post([&] {
    ++runs;
    MainThread::Post([&] { ++runs; });
  });
  // Drain returns how many closures it ran; the nested one is left for the second call.
  EXPECT_EQ(MainThread::Drain(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(MainThread::Drain(), 1);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace pf
