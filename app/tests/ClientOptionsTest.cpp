/*
 * Checks how the client's command line is turned into options: a full set of arguments, none at
 * all, and a series that must be refused. Parse gives an empty result on failure and explains it
 * through the error string passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ClientOptions.h"

namespace hm {
namespace {

TEST(ClientOptionsTest, ParsesEveryOption) {
  std::string error;
  // A repeated --content adds a root and keeps the order given, so "a" comes before "b".
  auto o = ClientOptions::Parse({"--content", "a", "--content", "b", "--data", "d", "--settings", "s.json", "--input",
                                 "i.json", "--until", "ProcedureInit", "--max-seconds", "12.5", "--fixed-dt", "0.02",
                                 "--set", "NeedGM=false", "--trace", "troops"},
                                error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->contentRoots, (std::vector<std::filesystem::path>{"a", "b"}));
  EXPECT_EQ(o->dataFolder, "d");
  EXPECT_EQ(o->settingsFile, "s.json");
  EXPECT_EQ(o->inputFile, "i.json");
  EXPECT_EQ(o->until, "ProcedureInit");
  EXPECT_DOUBLE_EQ(o->maxSeconds, 12.5);
  EXPECT_FLOAT_EQ(o->fixedDt, 0.02f);
  EXPECT_EQ(o->overrides, std::vector<std::string>{"NeedGM=false"});
  EXPECT_TRUE(o->Traces("troops"));
  auto input = ClientOptions::Parse({"--input", "i.json", "--until", "input"}, error);
  ASSERT_TRUE(input) << error;
  // The word "input" is a special end condition and not a phase name, and it is accepted here
  // because --input supplies a script.
  EXPECT_EQ(input->until, ClientOptions::kUntilInput);
  EXPECT_FALSE(input->Traces("troops"));
}

TEST(ClientOptionsTest, DefaultsToTheContentFolder) {
  std::string error;
  auto o = ClientOptions::Parse({}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->contentRoots, std::vector<std::filesystem::path>{"content"});
  // Zero means that no value was given. For the frame time this is unambiguous, since an explicit
  // --fixed-dt 0 is refused.
  EXPECT_EQ(o->maxSeconds, 0);
  EXPECT_EQ(o->fixedDt, 0);
}

TEST(ClientOptionsTest, RefusesBadCommandLines) {
  // The numbers cover a negative value, non-finite values, trailing text as in "5s", and frame
  // times at or beyond the limits. The rest are a missing value, an unknown option and an unknown
  // trace name.
  const std::vector<std::vector<std::string>> cases = {
      {"--max-seconds", "-1"}, {"--max-seconds", "nan"}, {"--max-seconds", "5s"}, {"--fixed-dt", "0"},
      {"--fixed-dt", "2"},     {"--until"},              {"--bogus", "x"},      {"--fixed-dt", "inf"},
      {"--trace", "cells"},    {"--until", "input"},  // input needs a script
  };
  for (const auto& args : cases) {
    // The string is new for each case, so a message from an earlier refusal cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(ClientOptions::Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace hm
