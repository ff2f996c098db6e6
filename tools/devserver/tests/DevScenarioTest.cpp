/*
 * Exercises DevScenario without a server: loading the demo file, refusing bad input, reading rules
 * and replacing time texts. Apart from the demo, scenarios are JSON literals given to Parse, so
 * the validation helpers are observed through its result. The time test calls ResolveTimes
 * directly with a fixed clock value, which makes the expected times exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/devserver/DevScenario.h"

namespace hm {
namespace {

TEST(DevScenarioTest, ReadsTheShippedDemoScenario) {
  // The path is relative, so the test has to run from the directory that holds content.
  auto s = DevScenario::Load("content/devserver/demo.json");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->accounts, std::vector<std::string>{"demo"});
  // The default of 0 makes a missing age fail as well.
  EXPECT_GT(s->login.value("age", 0), 0);  // the demo goes past the real-name form
  EXPECT_FALSE(s->login.contains("now_time"));  // filled in by the server clock
}

// From the fifth entry on, the text has a valid empty login, so the refusal comes from the broken
// part and not from a missing login. In "$now+-5" the second sign is what must be caught, as
// from_chars alone would read -5.
TEST(DevScenarioTest, RefusesMalformedScenariosWithoutThrowing) {
  const std::vector<std::string> cases = {
      "",
      "[]",
      R"({"accounts": ["demo"]})",                                // no login reply
      R"({"login": 3})",
      R"({"login": {}, "accounts": "demo"})",
      R"({"login": {}, "accounts": [1]})",
      R"({"login": {}, "server": {"id": "one"}})",
      R"({"login": {}, "server": {"tag": [1]}})",
      R"({"login": {}, "role": {"id": 1.5}})",
      R"({"login": {}, "role": {"name": 7}})",
      R"({"login": {}, "after_login_done": [[]]})",
      R"({"login": {}, "after_login_done": [[3, 4]]})",
      R"({"login": {}, "after_login_done": [["evt", ["prop_changed", {"power": 120}]]]})",  // no n
      R"({"login": {}, "after_login_done": [["info", ["tile_detail"]]]})",
      R"({"login": {}, "rules": [{"request": "see"}]})",                                   // no frames
      R"({"login": {}, "rules": [{"request": "see", "frames": []}]})",
      R"({"login": {}, "rules": [{"frames": [["units"]]}]})",                              // no request
      R"({"login": {}, "rules": [{"request": "op", "arg": 1, "frames": [["units"]]}]})",
      R"({"login": {}, "rules": [{"request": "op", "once": "yes", "frames": [["units"]]}]})",
      R"({"login": {}, "rules": [{"request": "op", "frames": [{"delay_ms": 5}]}]})",
      R"({"login": {}, "rules": [{"request": "op", "frames": [{"frame": ["units"], "delay_ms": -1}]}]})",
      R"({"login": {}, "rules": [{"request": "op", "frames": [["units", {"t": "$now+"}]]}]})",
      R"({"login": {}, "rules": [{"request": "op", "frames": [["units", {"t": "$now*2"}]]}]})",
      R"({"login": {}, "rules": [{"request": "op", "frames": [["units", ["$later"]]]}]})",
      R"({"login": {}, "rules": [{"request": "op", "frames": [["units", "$now+-5"]]}]})",
      R"({"login": {}, "server_ms_offset": "x"})",
  };
  // An exception from Parse would also fail the test, and the streamed text tells which case was
  // accepted.
  for (const auto& text : cases) EXPECT_FALSE(DevScenario::Parse(text, "case")) << text;
}

TEST(DevScenarioTest, ReadsRulesWithTheirDelaysAndTheLoginDoneShorthand) {
  auto s = DevScenario::Parse(R"({"login": {},
      "after_login_done": [["evt", ["prop_changed", 0, {"power": 120}]]],
      "rules": [{"request": "op", "arg": "forward", "once": true,
                 "frames": [["troop_changed", {"t": "$now"}], {"frame": ["dynamic_units"], "delay_ms": 12000}]}]})",
                              "case");
  ASSERT_TRUE(s);
  // The shorthand and the one listed rule make two, with the shorthand first.
  ASSERT_EQ(s->rules.size(), 2u);
  EXPECT_EQ(s->rules[0].request, "login_done");
  EXPECT_FALSE(s->rules[0].once);
  const DevScenario::Rule& op = s->rules[1];
  EXPECT_TRUE(op.once);
  ASSERT_EQ(op.frames.size(), 2u);
  // The bare frame keeps the default delay of 0, while the object form brings its own.
  EXPECT_EQ(op.frames[0].delayMs, 0);
  EXPECT_EQ(op.frames[1].delayMs, 12000);
  using Json = DevScenario::Json;
  // The arguments after the first play no part in the match.
  EXPECT_TRUE(op.Matches(Json::parse(R"(["op", "forward", [1001, [46, 40]]])")));
  EXPECT_FALSE(op.Matches(Json::parse(R"(["op", "back", [1001]])")));
  // With arg set, a request that has no first argument is no match.
  EXPECT_FALSE(op.Matches(Json::parse(R"(["op"])")));
  EXPECT_FALSE(op.Matches(Json::parse(R"(["see", "forward"])")));
}

TEST(DevScenarioTest, NowExpressionsBecomeTheClockAtSendTime) {
  using Json = DevScenario::Json;
  const Json frame = Json::parse(R"(["dynamic_units", {"route": {"start_time": "$now"},
      "status_data": {"end_time": "$now+12000"}, "back": ["$now-500", "now", "$nowhere"]}])");
  // Going straight to ResolveTimes lets the frame hold "$nowhere", which Parse would refuse; here
  // it has to come back unchanged.
  const Json sent = DevScenario::ResolveTimes(frame, 1700000000000);
  EXPECT_EQ(sent[1]["route"]["start_time"], 1700000000000);
  EXPECT_EQ(sent[1]["status_data"]["end_time"], 1700000012000);
  // 1700000000000 less 500 is 1699999999500, and it comes back as a number in place of the text.
  EXPECT_EQ(sent[1]["back"], Json::parse(R"([1699999999500, "now", "$nowhere"])"));
}

}  // namespace
}  // namespace hm
