/*
 * Runs a dev server on a small scripted scenario and talks to it as a game client over a socket.
 * The test thread has to poll the server for anything to be answered, so each blocking read runs
 * on a helper thread while the test thread polls. The test sends requests with rising sequence
 * numbers, checks the frames that come back, their timing and the log lines, then connects a
 * second client to see which state belongs to a connection.
 */
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/testkit/GameClientSocket.h"
#include "platform/testkit/LogCapture.h"

namespace hm {
namespace {

using Json = DevScenario::Json;
using namespace std::chrono_literals;

// The "see" rule names no "arg", so it fits whatever cell is asked for and only "once" can silence
// it. The "op" rule needs "forward" as first argument and answers with two frames, the second 300
// ms later.
DevScenario Scenario() {
  auto s = DevScenario::Parse(R"({"login": {"id": 1001},
      "rules": [{"request": "see", "once": true, "frames": [["units", [[40, 40]]]]},
                {"request": "op", "arg": "forward",
                 "frames": [["troop_changed", {"start": "$now"}],
                            {"frame": ["evt", ["dynamic_units", 0, {"end": "$now"}]], "delay_ms": 300}]}]})",
                              "test");
  EXPECT_TRUE(s);
  return *s;
}

// Polls the server until the client has read a frame (the read gives up after 5 s).
std::optional<Json> Next(DevServer& server, pf::GameClientSocket& client) {
  // Atomic because the reader sets it while this thread polls. The frame itself is plain and may
  // be read only after the join.
  std::atomic<bool> done{false};
  std::optional<Json> frame;
  std::thread reader([&] {
    frame = client.Read();
    done = true;
  });
  while (!done) {
    server.Poll();
    std::this_thread::sleep_for(2ms);
  }
  reader.join();
  return frame;
}

TEST(DevServerTest, RulesAnswerTheirRequestsOncePerConnectionAndDelayedFramesComeLater) {
  pf::LogCapture log;
  DevServer server(Scenario());
  ASSERT_TRUE(server.Start());
  pf::GameClientSocket client;
  ASSERT_TRUE(client.Connect(server.GamePort()));

  ASSERT_TRUE(client.Send(0, Json::parse(R"(["see", [40, 40], 3, 7])")));
  EXPECT_EQ(Next(server, client), Json::parse(R"(["units", [[40, 40]]])"));
  ASSERT_TRUE(client.Send(1, Json::parse(R"(["see", [41, 40], 3, 7])")));  // once: no answer
  // Neither this request nor the one before is waited for: a wrong answer to either would be read
  // ahead of "troop_changed" and fail the check below.
  ASSERT_TRUE(client.Send(2, Json::parse(R"(["op", "back", [1001]])")));   // another first argument
  // Taken before the send, so the whole delay falls inside the measured span.
  const auto sentAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.Send(3, Json::parse(R"(["op", "forward", [1001, [46, 40]]])")));
  std::optional<Json> changed = Next(server, client);
  ASSERT_TRUE(changed);
  EXPECT_EQ((*changed)[0], "troop_changed");
  std::optional<Json> units = Next(server, client);
  ASSERT_TRUE(units);
  EXPECT_EQ((*units)[0], "evt");
  EXPECT_EQ((*units)[1][0], "dynamic_units");
  EXPECT_GE(std::chrono::steady_clock::now() - sentAt, 300ms);
  const int64_t start = (*changed)[1]["start"].get<int64_t>();
  const int64_t end = (*units)[1][2]["end"].get<int64_t>();
  EXPECT_GE(end - start, 300);  // each "$now" is the clock when its frame goes out

  EXPECT_EQ(log.Count("[devserver] game <- see [[40,40],3,7] (seq 0)"), 1);
  EXPECT_EQ(log.Count("[devserver] game <- op [\"forward\",[1001,[46,40]]] (seq 3)"), 1);
  // One line for the two "see" requests sent so far.
  EXPECT_EQ(log.Count("[devserver] game -> units"), 1);
  EXPECT_EQ(log.Count("[devserver] game -> dynamic_units (after 0.3 s)"), 1);

  // A new connection may fire the once rule again.
  pf::GameClientSocket again;
  ASSERT_TRUE(again.Connect(server.GamePort()));
  ASSERT_TRUE(server.Game().WaitForConnections(2, 5s));
  // The first connection has already used this rule up, so an answer here shows that the mark is
  // kept per connection.
  ASSERT_TRUE(again.Send(4, Json::parse(R"(["see", [40, 40], 3, 7])")));
  EXPECT_EQ(Next(server, again), Json::parse(R"(["units", [[40, 40]]])"));
}

}  // namespace
}  // namespace hm
