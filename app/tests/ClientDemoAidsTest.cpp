#include "app/ClientDemoAids.h"

#include <gtest/gtest.h>

#include <string>

namespace hm {
namespace {

TEST(ClientDemoAidsTest, RequestLinesShowTheArgumentsOfSeeAndOpOnly) {
  struct Case {
    const char* tag;
    const char* oper;
    const char* args;
    const char* line;
  };
  const Case cases[] = {
      {"see", "", "[[40,40],3,7]", "[hexmarch] request sent: see [[40,40],3,7]"},
      {"op", "", R"(["forward",[1001,[46,40]]])", R"([hexmarch] request sent: op ["forward",[1001,[46,40]]])"},
      {"login", "", R"(["secret"])", "[hexmarch] request sent: login"},
      {"trial", "open", "[1]", "[hexmarch] request sent: trial:open"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientDemoAids::RequestLine(c.tag, c.oper, c.args), c.line);
}

}  // namespace
}  // namespace hm
