/*
 * Checks the stepping helper and the test world built on it. The StepUntil tests count steps
 * against frame limits and wait on a real thread for time limits. The TestWorld tests mostly put
 * the world in an inner block, note a port, folder or log line, and check after the block that its
 * destructor has closed, removed or detached it.
 */
#include "platform/testkit/TestWorld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/SecureStore.h"
#include "platform/framework/Prefs.h"
#include "platform/testkit/AccountServicePeer.h"
#include "platform/testkit/GameServerPeer.h"

namespace pf {
namespace {

using namespace std::chrono_literals;

// Makes a real TCP connection to loopback and closes it again. The kernel completes the connection
// for a listening socket, so true means something listens on the port, not that the peer has
// handled the client.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

TEST(StepUntilTest, ChecksBeforeEachStepAndStopsAtTheLimit) {
  struct Case {
    const char* name;
    int trueAfter;  // steps after which the condition holds; -1 never
    StepLimit limit;
    bool result;
    int steps;
  };
  // Steps are counted exactly, so an off-by-one shows up: a condition true after step 10 still
  // passes with a limit of 10, because it is checked once more after the last step.
  const Case cases[] = {
      {"already true: no step", 0, StepLimit::Frames(10), true, 0},
      {"true after three", 3, StepLimit::Frames(10), true, 3},
      {"true at the last allowed step", 10, StepLimit::Frames(10), true, 10},
      {"never: exactly the frame limit", -1, StepLimit::Frames(10), false, 10},
      {"frames cut a longer time limit", -1, StepLimit{4, 5s}, false, 4},
      {"no limit: one check", -1, StepLimit{}, false, 0},
      {"no limit, already true", 0, StepLimit{}, true, 0},
  };
  for (const Case& c : cases) {
    int steps = 0;
    // The step counter drives the condition: trueAfter 0 holds before any step, 3 holds once three
    // steps have run, and -1 is ruled out by the first comparison.
    const bool result = StepUntil([&] { ++steps; }, [&] { return c.trueAfter >= 0 && steps >= c.trueAfter; }, c.limit);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

TEST(StepUntilTest, ATimeLimitWaitsForAnotherThread) {
  std::atomic<bool> flag{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(30ms);
    flag = true;
  });
  int steps = 0;
  EXPECT_TRUE(StepUntil([&] { ++steps; }, [&] { return flag.load(); }, StepLimit::Time(5s)));
  worker.join();
  // Only a lower bound, since the number of steps made in about 30 ms depends on how the machine
  // schedules the threads.
  EXPECT_GT(steps, 1);

  // Taken before StepUntil works out its own end time, so the measured span cannot fall short of
  // 50 ms.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(StepUntil([] {}, [] { return false; }, StepLimit::Time(50ms)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(TestWorldTest, FramesHaveTheFixedDtAndRunTheWorkBeforeEachStep) {
  TestWorld world(0.05f, StepLimit::Frames(100));
  std::vector<double> seen;  // the world's time that the work before each frame saw
  world.beforeStep = [&] { seen.push_back(world.clock().time()); };
  world.Frames(3);
  ASSERT_EQ(seen.size(), 3u);
  // The work runs before its frame advances the clock, so the three calls see 0, 0.05 and 0.10,
  // while the clock ends at 0.15.
  EXPECT_NEAR(seen[2], 0.10, 1e-6);
  EXPECT_NEAR(world.clock().time(), 0.15, 1e-6);

  // The default limit is the world's: 100 frames here.
  EXPECT_FALSE(world.StepUntil([] { return false; }));
  // The 3 frames from before plus the 100 of the failed wait.
  EXPECT_EQ(world.clock().frameCount(), 103);
  // From 103 the condition needs two more frames, well within the limit of five.
  EXPECT_TRUE(world.StepUntil([&] { return world.clock().frameCount() == 105; }, StepLimit::Frames(5)));
}

TEST(TestWorldTest, PeersStartOnFirstUseAndStopWithTheWorld) {
  int game = 0;
  int account = 0;
  {
    TestWorld world;
    game = world.peers.Game().Port();
    // Takes the port from the text after the last colon of the base URL.
    account = std::stoi(world.peers.Account().BaseUrl().substr(world.peers.Account().BaseUrl().rfind(':') + 1));
    ASSERT_GT(game, 0);
    EXPECT_TRUE(Accepts(game));
    EXPECT_TRUE(Accepts(account));
    EXPECT_EQ(&world.peers.Game(), &world.peers.Game());  // one peer per kind
  }
  // The world was destroyed at the end of the block, so both ports must now refuse connections.
  EXPECT_FALSE(Accepts(game));
  EXPECT_FALSE(Accepts(account));
}

TEST(TestWorldTest, TheDataFolderHoldsPrefsAndTheStoreAndGoesWithTheWorld) {
  std::filesystem::path folder;
  {
    TestWorld world;
    folder = world.OpenDataFolder("testworld");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(Prefs::File(), folder / "prefs.json");
    Prefs::SetInt("k", 3);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(SecureStore::Encrypt("test", "plain").has_value());
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / SecureStore::kKeyFileName));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Removing the file is not enough: the key must also be gone from the preferences held in
  // memory, or it would leak into the next test.
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_TRUE(SecureStore::KeyFile().empty());
}

TEST(TestWorldTest, LogLinesFromAnyThreadAreKeptWhileTheWorldLives) {
  {
    TestWorld world;
    // Joined before the next line is logged, which fixes the order that the exact comparison below
    // expects.
    std::thread([] { Log::Info("from a worker"); }).join();
    Log::Info("from the test");
    EXPECT_TRUE(world.LogsContain("worker"));
    EXPECT_EQ(world.Logs(), (std::vector<std::string>{"from a worker", "from the test"}));
  }
  TestWorld next;
  Log::Info("later");
  // Exact equality shows that the new world begins with an empty record and keeps nothing from the
  // one before.
  EXPECT_EQ(next.Logs(), std::vector<std::string>{"later"});
}

}  // namespace
}  // namespace pf
