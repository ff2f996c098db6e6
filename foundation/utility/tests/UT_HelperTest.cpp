/*
 * Checks the number parsers, the name check, the troop slot, the signed angle and the pattern
 * filler. The parsers have two contracts: the Parse functions turn bad text into 0 with one
 * warning, the TryParse functions return nothing and stay silent. A log listener counts the
 * warnings, so both the value and the silence are checked.
 */
#include "foundation/utility/UT_Helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace hm {
namespace {

// Collects warning lines while alive.
struct Warnings {
  Warnings() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel l) {
      if (l == pf::LogLevel::Warning) lines.push_back(m);
    });
  }
  // Needed because the listener writes into this object.
  ~Warnings() { pf::Log::RemoveListener(this); }
  std::vector<std::string> lines;
};

// Start of the expected warning; the rejected text follows directly after the colon.
constexpr const char* kInt = "[UT_Helper.ParseInt] Parse string to int32 error,invalid text:";
constexpr const char* kUInt = "[UT_Helper.ParseUInt] Parse string to uint32 error,invalid text:";
constexpr const char* kLong = "[UT_Helper.ParseLong] Parse string to int64 error,invalid text:";
constexpr const char* kULong = "[UT_Helper.ParseULong] Parse string to uint64 error,invalid text:";
constexpr const char* kFloat = "[UT_Helper.ParseFloat] Parse string to float error,invalid text:";
constexpr const char* kDouble =
    "[UT_Helper.ParseFloat] Parse string to double error,invalid text:";

TEST(UT_HelperTest, ParsersAcceptStandardSyntax) {
  EXPECT_EQ(UT_Helper::ParseInt(" -42 "), -42);
  EXPECT_EQ(UT_Helper::ParseInt("+7"), 7);
  // The lowest value has no positive counterpart in int32_t, so parsing the digits first and
  // negating afterwards would overflow.
  EXPECT_EQ(UT_Helper::ParseInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(UT_Helper::ParseUInt("4294967295"), UINT32_MAX);
  EXPECT_EQ(UT_Helper::ParseLong("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(UT_Helper::ParseULong("18446744073709551615"), UINT64_MAX);
  EXPECT_FLOAT_EQ(UT_Helper::ParseFloat("1.5e2"), 150.0f);
  // Tabs and line breaks count as white space, and the digit before the point may be left out.
  EXPECT_FLOAT_EQ(UT_Helper::ParseFloat("\t-.25\n"), -0.25f);
  EXPECT_DOUBLE_EQ(UT_Helper::ParseDouble("3.0E-3"), 0.003);
}

TEST(UT_HelperTest, MissingOrEmptyTextIsZeroWithoutLog) {
  Warnings w;
  EXPECT_EQ(UT_Helper::ParseInt(std::nullopt), 0);
  EXPECT_EQ(UT_Helper::ParseInt(""), 0);
  EXPECT_EQ(UT_Helper::ParseULong(""), 0u);
  EXPECT_EQ(UT_Helper::ParseDouble(std::nullopt), 0.0);
  EXPECT_TRUE(w.lines.empty());
}

TEST(UT_HelperTest, BadTextIsZeroWithOneWarning) {
  struct Case {
    std::string text;
    const char* prefix;
    // A plain function pointer returning double lets parsers of six result types share one table.
    // The lambdas below convert to it because they capture nothing. The widening loses no
    // information that matters, as the expected result is 0.
    double (*parse)(std::string_view);
  };
  auto i32 = [](std::string_view s) -> double { return UT_Helper::ParseInt(s); };
  auto u32 = [](std::string_view s) -> double { return UT_Helper::ParseUInt(s); };
  auto i64 = [](std::string_view s) -> double { return static_cast<double>(UT_Helper::ParseLong(s)); };
  auto u64 = [](std::string_view s) -> double { return static_cast<double>(UT_Helper::ParseULong(s)); };
  auto f32 = [](std::string_view s) -> double { return UT_Helper::ParseFloat(s); };
  auto f64 = [](std::string_view s) -> double { return UT_Helper::ParseDouble(s); };
  // Text of blanks alone is bad text, unlike empty text, and so it warns. The oversized cases lie
  // just outside the integer ranges, such as 2147483648 for int32_t, or beyond the floating types:
  // float ends near 3.4e38, double near 1.8e308.
  const Case cases[] = {
      {"12a", kInt, i32},        {"2147483648", kInt, i32}, {"1.5", kInt, i32},
      {"0x10", kInt, i32},       {"   ", kInt, i32},        {"+-1", kInt, i32},
      {"-1", kUInt, u32},        {"4294967296", kUInt, u32},
      {"9223372036854775808", kLong, i64},                  {"-5", kULong, u64},
      {"nan", kFloat, f32},      {"inf", kFloat, f32},      {"1e39", kFloat, f32},
      {"0x1p3", kFloat, f32},    {"1,5", kFloat, f32},      {"Infinity", kDouble, f64},
      {"1e400", kDouble, f64},   {"abc", kDouble, f64},     {"1e", kDouble, f64},
  };
  for (const auto& c : cases) {
    // A new collector for each case, so the count of one belongs to this text alone.
    Warnings w;
    EXPECT_EQ(c.parse(c.text), 0.0) << c.text;
    ASSERT_EQ(w.lines.size(), 1u) << c.text;
    // rfind from position 0 matches at the start only; the reason after "e:" is left open.
    EXPECT_EQ(w.lines[0].rfind(std::string(c.prefix) + c.text + "\n e:", 0), 0u) << w.lines[0];
  }
}

TEST(UT_HelperTest, TryParseTellsBadTextFromZeroQuietly) {
  Warnings w;
  // An empty optional never equals a number, so this also proves that parsing succeeded.
  EXPECT_EQ(UT_Helper::TryParseInt(" +3 "), 3);
  // Here 0 is a real result, which ParseInt could not tell from bad text.
  EXPECT_EQ(UT_Helper::TryParseInt("0"), 0);
  EXPECT_EQ(UT_Helper::TryParseFloat("-0.5"), -0.5f);
  EXPECT_EQ(UT_Helper::TryParseFloat("0"), 0.0f);
  for (const char* bad : {"", "abc", "1.5", "2147483648", "3 4"}) {
    EXPECT_FALSE(UT_Helper::TryParseInt(bad)) << bad;
  }
  for (const char* bad : {"", "abc", "nan", "1e39", "1,5"}) {
    EXPECT_FALSE(UT_Helper::TryParseFloat(bad)) << bad;
  }
  EXPECT_TRUE(w.lines.empty());
}

TEST(UT_HelperTest, ValidNames) {
  struct Case {
    std::optional<std::string_view> text;
    bool valid;
  };
  // The explicit length 3 keeps the embedded zero byte in the view; without it the text would end
  // after "a" and pass. The accented letter is two UTF-8 bytes, both outside the set.
  const Case cases[] = {
      {"Abc_09", true},
      {"", true},  // no character outside the set
      {std::nullopt, false},
      {"a b", false},
      {"caf\xC3\xA9", false},
      {std::string_view("a\0b", 3), false},
      {"a-b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UT_Helper::CheckInvalidString(c.text), c.valid) << (c.text ? *c.text : "(missing)");
  }
}

TEST(UT_HelperTest, TroopIndex) {
  // Of 0x1203 just the low byte 0x03 counts; the 0x12 above it is ignored.
  EXPECT_EQ(UT_Helper::GetTroopIndex((int64_t{19} << 48) | 0x1203), 3);
  EXPECT_EQ(UT_Helper::GetTroopIndex((int64_t{18} << 48) | 3), -1);
  // 0x8013 ends in 0x13, which is 19, but the top bit is set too. The comparison has to cover all
  // 16 bits.
  EXPECT_EQ(UT_Helper::GetTroopIndex(static_cast<int64_t>((uint64_t{0x8013} << 48) | 3)), -1);
}

TEST(UT_HelperTest, SignedAngle) {
  const pf::Vec3 o{0, 0, 0};
  // Equal points give a zero vector, which has no direction; the result is 0 and not NaN.
  EXPECT_FLOAT_EQ(UT_Helper::GetAngle({2, 5, 1}, {2, 5, 1}, {0, 0, 1}), 0.0f);
  // (1,0,0) x (0,0,1) is (0,-1,0), which points down, so the angle is positive. Reversing dir
  // turns the product up and the sign over.
  EXPECT_NEAR(UT_Helper::GetAngle({1, 0, 0}, o, {0, 0, 1}), 90.0f, 1e-4);
  EXPECT_NEAR(UT_Helper::GetAngle({1, 0, 0}, o, {0, 0, -1}), -90.0f, 1e-4);
  EXPECT_NEAR(UT_Helper::GetAngle({3, 0, 0}, {2, 0, 0}, {1, 0, 0}), -0.0f, 1e-4);
  // Opposite vectors have a zero cross product, which does not point down, so a half turn comes
  // out as -180.
  EXPECT_NEAR(UT_Helper::GetAngle({1, 0, 0}, o, {-1, 0, 0}), -180.0f, 1e-3);
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// Filling goes on behind the inserted value; searching from the start again would never end for a
// value that holds "{0}".
TEST(UT_HelperTest, FormatFillsEveryPlaceholderOnce) {
  EXPECT_EQ(UT_Helper::Format("Assets/{0}/x_{0}.prefab", "red"), "Assets/red/x_red.prefab");
  EXPECT_EQ(UT_Helper::Format("Assets/none.prefab", "red"), "Assets/none.prefab");
  EXPECT_EQ(UT_Helper::Format("a{0}b", "{0}"), "a{0}b");  // a value holding the placeholder is not filled again
}

}  // namespace
}  // namespace hm
