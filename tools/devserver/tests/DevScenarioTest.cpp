#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/devserver/DevScenario.h"

namespace hm {
namespace {

TEST(DevScenarioTest, ReadsTheShippedDemoScenario) {
  auto s = DevScenario::Load("content/devserver/demo.json");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->accounts, std::vector<std::string>{"demo"});
  EXPECT_GT(s->login.value("age", 0), 0);  // the demo goes past the real-name form
  EXPECT_FALSE(s->login.contains("now_time"));  // filled in by the server clock
}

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
      R"({"login": {}, "server_ms_offset": "x"})",
  };
  for (const auto& text : cases) EXPECT_FALSE(DevScenario::Parse(text, "case")) << text;
}

}  // namespace
}  // namespace hm
