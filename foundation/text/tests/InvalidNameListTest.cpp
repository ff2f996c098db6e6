/*
 * Tests the name check from its parts up to the whole: parsing of character ranges with exact
 * error texts, lookup in the loaded ranges, then a list that joins ranges, names and patterns.
 * Ranges are hexadecimal, include both ends and are compared by UTF-16 unit. A failed load reports
 * its error and leaves the earlier ranges in force.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/text/InvalidNameList.h"

namespace hm {
namespace {

using Range = InvalidNameList::InvalidCharsRange;

struct RangeCase {
  std::string file;
  std::string error;  // empty: loads
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << '"' << c.file << '"'; }
};

class RangeFile : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeFile, LoadsOrFailsWithItsError) {
  const RangeCase& c = GetParam();
  Range ranges;
  std::istringstream in(c.file);
  std::string error;
  // A load succeeds exactly when the case expects no error, and a successful load must leave the
  // error text empty.
  EXPECT_EQ(ranges.LoadFromReader(in, &error), c.error.empty());
  EXPECT_EQ(error, c.error);
}

// Neighbouring ranges may touch but not share a character: 005a then 005b loads, 005a twice does
// not. Spaces are trimmed around the line but not around the dash, so "0041- 005a" fails on "
// 005a". Values stop at ffff, so 10000 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeFile,
    ::testing::Values(
        RangeCase{"0041-005a\n005b-0061\n", ""},
        RangeCase{"# CJK\n\n  4e00-9fa5  \n", ""},
        RangeCase{"-0041\n", ""},  // an empty part is 0
        RangeCase{"0041-005a\n005a-0061\n",
                  "Load Invalid-Chars-Range failed: \"Cross range ((Low=A, High=Z) and (Low=Z, High=a))\""},
        RangeCase{"0030-0039\n0035-0036\n",
                  "Load Invalid-Chars-Range failed: \"Cross range ((Low=0, High=9) and (Low=5, High=6))\""},
        RangeCase{" 005a-0041 \n", "Load Invalid-Chars-Range failed: \"005a-0041\""},
        RangeCase{"0041\n", "Load Invalid-Chars-Range failed: \"0041\""},
        RangeCase{"0041-0042-0043\n", "Load Invalid-Chars-Range failed: \"0041-0042-0043\""},
        RangeCase{"00g1-005a\n", "Load Invalid-Chars-Range failed: \"00g1\""},
        RangeCase{"0041- 005a\n", "Load Invalid-Chars-Range failed: \" 005a\""},
        RangeCase{"0041-10000\n", "Load Invalid-Chars-Range failed: \"10000\""},
        RangeCase{"0041-00000000000000000000000000000000000000010000\n",
                  "Load Invalid-Chars-Range failed: \"00000000000000000000000000000000000000010000\""},
        RangeCase{"# only a comment\n\n", "Load Invalid-Chars-Range failed: \"Empty list\""},
        RangeCase{"", "Load Invalid-Chars-Range failed: \"Empty list\""}));

TEST(InvalidCharsRange, BisectionFindsEveryRange) {
  Range ranges;
  // The ranges are deliberately out of order. The checks take characters at their ends and those
  // just outside, where a wrong bisection would show first.
  std::istringstream in("0061-0063\n0030-0039\n4e00-9fa5\nd800-dbff\n");
  ASSERT_TRUE(ranges.LoadFromStream(in));
  for (char16_t ch : {u'a', u'c', u'0', u'9', u'\u4e00', u'\u9fa5'}) EXPECT_TRUE(ranges.IsInRange(ch));
  for (char16_t ch : {u'`', u'd', u'/', u':', u'\u4dff', u'\u9fa6'}) EXPECT_FALSE(ranges.IsInRange(ch));
  EXPECT_TRUE(ranges.IsInRange("hero中"));
  EXPECT_TRUE(ranges.IsInRange("x😀"));  // its high surrogate lies in d800-dbff
  EXPECT_FALSE(ranges.IsInRange("XYZ-"));
}

TEST(InvalidCharsRange, FailedLoadKeepsPreviousList) {
  Range ranges;
  std::istringstream good("0041-005a\n");
  ASSERT_TRUE(ranges.LoadFromReader(good));
  // The first line is valid and covers 'q'; the second fails. 'q' must stay outside, so nothing of
  // a half-read file may take effect.
  std::istringstream bad("0061-007a\nzz-1\n");
  EXPECT_FALSE(ranges.LoadFromReader(bad));
  EXPECT_TRUE(ranges.IsInRange(u'Q'));
  EXPECT_FALSE(ranges.IsInRange(u'q'));
}

// Names are trimmed and compared whole, ignoring case, so "ADMIN" is refused and "admin2" is not.
// Patterns may match anywhere unless anchored: "xFOO12y" is refused, while "a sysop" passes
// because of '^'. The dot also matches a line break, as "SYS\nOP" shows.
TEST(InvalidNameList, ContainsChecksRangesNamesAndPatterns) {
  std::istringstream names("  Admin \n\nGM\n");
  std::istringstream patterns("^sys.*op$\n  \nfoo\\d+\n");
  std::istringstream ranges("# CJK\n4e00-9fa5\n");
  InvalidNameList list(names, patterns, ranges);
  EXPECT_TRUE(list.Error().empty());
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"hero", false},   {"Fine中name", true}, {"ADMIN", true},       {"admin2", false},
      {"gm", true},      {"SYS\nOP", true},    {"a sysop", false},    {"xFOO12y", true},
      {"foo", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Contains(c.name), c.refused) << c.name;
}

// A pattern that does not compile is left out, and the one after it still works: "OK" is refused.
// The error text here comes from the ranges.
TEST(InvalidNameList, BadInputsAreReportedNotFatal) {
  std::istringstream names("");
  std::istringstream patterns("(unclosed\nok\n");
  std::istringstream ranges("nonsense\n");
  InvalidNameList list(names, patterns, ranges);
  EXPECT_EQ(list.Error(), "Load Invalid-Chars-Range failed: \"nonsense\"");
  EXPECT_TRUE(list.Contains("OK"));
  EXPECT_FALSE(list.Contains("(unclosed"));
  EXPECT_FALSE(InvalidNameList::Null().Contains("anything"));
}

}  // namespace
}  // namespace hm
