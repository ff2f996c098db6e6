/*
 * Checks MessagePackJson in both directions against fixed bytes. Decoded trees are compared
 * through dump(), which pins the exact JSON text, including number forms and key order. Malformed
 * input must give false, an error text and a null result. Encoded values are compared byte for
 * byte.
 */
#include "link/network/MessagePackJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hm {
namespace {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<uint8_t>;

// One decoding example; `what` is printed when it fails.
struct DecodeCase {
  const char* what;
  Bytes bytes;
  std::string json;  // expected dump()
};

TEST(MessagePackJsonTest, DecodesEachKindToTheJsonForm) {
  // Low bits of a first byte can hold a count: 0x93 is an array of 3, 0x82 a map of 2 pairs, 0xa3
  // a string of 3 bytes. The float64 18 starts 0x4032: exponent 0x403 - 0x3ff = 4 and fraction
  // 2/16 give 1.125 * 16. In the 64-bit timestamp the top 30 bits, 0x1d6f3454 >> 2, are 123456789
  // nanoseconds; the text keeps seven digits, so the final 89 is dropped.
  const DecodeCase cases[] = {
      {"uint64 max keeps its range", {0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
       "18446744073709551615"},
      {"int64 min", {0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0}, "-9223372036854775808"},
      {"negative fixint", {0xff}, "-1"},
      {"float32 as its shortest text", {0xca, 0x3d, 0xcc, 0xcc, 0xcd}, "0.1"},
      {"float64 fraction stays a number", {0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}, "1.5"},
      // Whole floats are written without a fraction, so the reader sees integers.
      {"float64 whole", {0xcb, 0x40, 0x32, 0, 0, 0, 0, 0, 0}, "18"},
      {"float32 whole", {0xca, 0x40, 0x40, 0x00, 0x00}, "3"},
      {"float32 largest exact whole", {0xca, 0xcb, 0x7f, 0xff, 0xff}, "-16777215"},
      // 123456788103168f: its shortest text is 1.2345679e+14, which reads back as 123456790000000.
      {"float32 whole past 2^24 as its shortest text", {0xca, 0x56, 0xe0, 0x91, 0x0c}, "123456790000000"},
      {"float64 negative whole", {0xcb, 0xc0, 0x32, 0, 0, 0, 0, 0, 0}, "-18"},
      {"float64 zero", {0xcb, 0, 0, 0, 0, 0, 0, 0, 0}, "0"},
      {"float64 negative zero", {0xcb, 0x80, 0, 0, 0, 0, 0, 0, 0}, "0"},
      {"float64 just under 1e15", {0xcb, 0x43, 0x0c, 0x6b, 0xf5, 0x26, 0x33, 0xff, 0xf8}, "999999999999999"},
      // From 1e15 up the invariant form has an exponent: the value stays a double.
      {"float64 1e15", {0xcb, 0x43, 0x0c, 0x6b, 0xf5, 0x26, 0x34, 0x00, 0x00}, "1e+15"},
      {"float64 1e20", {0xcb, 0x44, 0x15, 0xaf, 0x1d, 0x78, 0xb5, 0x8c, 0x40}, "1e+20"},
      {"float32 1e20", {0xca, 0x60, 0xad, 0x78, 0xec}, "1e+20"},
      {"nil true false", {0x93, 0xc0, 0xc3, 0xc2}, "[null,true,false]"},
      {"string escaped", {0xa3, 'a', '"', 'b'}, "\"a\\\"b\""},
      {"binary as base64", {0xc4, 0x03, 'a', 'b', 'c'}, "\"YWJj\""},
      {"integer key quoted", {0x81, 0x05, 0xa1, 'x'}, "{\"5\":\"x\"}"},
      {"bool and nil keys", {0x82, 0xc3, 0x01, 0xc0, 0x02}, "{\"true\":1,\"null\":2}"},
      {"array key as its JSON text", {0x81, 0x92, 0x01, 0x02, 0x00}, "{\"[1,2]\":0}"},
      {"binary key as base64", {0x81, 0xc4, 0x01, 0xff, 0x01}, "{\"/w==\":1}"},
      {"map keeps entry order", {0x82, 0xa1, 'b', 0x01, 0xa1, 'a', 0x02}, "{\"b\":1,\"a\":2}"},
      {"timestamp 32", {0xd6, 0xff, 0x00, 0x00, 0x00, 0x00}, "\"1970-01-01T00:00:00.0000000Z\""},
      // 64-bit form: nsec = 123456789, sec = 1700000000
      {"timestamp 64",
       {0xd7, 0xff, 0x1d, 0x6f, 0x34, 0x54, 0x65, 0x53, 0xf1, 0x00},
       "\"2023-11-14T22:13:20.1234567Z\""},
      // 96-bit form: nsec = 0, sec = -1
      {"timestamp 96 before 1970",
       {0xc7, 0x0c, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
       "\"1969-12-31T23:59:59.0000000Z\""},
      {"other extension", {0xd4, 0x05, 0xab}, "[5,\"qw==\"]"},
      {"invalid UTF-8 replaced", {0xa2, 0xff, 'a'}, "\"\xEF\xBF\xBD" "a\""},
      {"invalid UTF-8 key replaced", {0x81, 0xa1, 0xc0, 0x01}, "{\"\xEF\xBF\xBD\":1}"},
      {"trailing bytes ignored", {0x91, 0x01, 0xc1, 0xc1}, "[1]"},
  };
  for (const auto& c : cases) {
    Json out;
    std::string error;
    // A failed decode ends the whole test, as there is no tree to compare; a wrong text is
    // recorded and the loop goes on.
    ASSERT_TRUE(MessagePackJson::Decode(c.bytes.data(), c.bytes.size(), out, error)) << c.what << ": " << error;
    EXPECT_EQ(out.dump(), c.json) << c.what;
  }
}

// A repeated key replaces the value but keeps the position: a=1, b=2, a=3 must give a=3, then b=2.
TEST(MessagePackJsonTest, DuplicateKeysKeepFirstPlaceAndLastValue) {
  // Small map (linear check) and a map past the hashing threshold.
  Bytes small = {0x83, 0xa1, 'a', 0x01, 0xa1, 'b', 0x02, 0xa1, 'a', 0x03};
  Json out;
  std::string error;
  ASSERT_TRUE(MessagePackJson::Decode(small.data(), small.size(), out, error));
  EXPECT_EQ(out.dump(), "{\"a\":3,\"b\":2}");

  // 0xde starts a map with a 16-bit count, here 21 pairs: keys 0..19 and then key 0 once more.
  Bytes big = {0xde, 0x00, 21};
  // Integers below 128 take one byte each, so a pair is two bytes.
  for (int i = 0; i < 20; ++i) {
    big.push_back(static_cast<uint8_t>(i));  // integer keys 0..19
    big.push_back(static_cast<uint8_t>(i));
  }
  big.push_back(0x00);
  big.push_back(0x63);  // key 0 again, value 99
  // `out` still holds the small map. The count of 20 below shows both that the repeat added no
  // entry and that Decode replaced the old content.
  ASSERT_TRUE(MessagePackJson::Decode(big.data(), big.size(), out, error)) << error;
  ASSERT_EQ(out.size(), 20u);
  // Key 0 must stay first although its last value came at the end. Integer keys have become
  // strings, hence the lookups by "0" and "19".
  EXPECT_EQ(out.begin().key(), "0");
  EXPECT_EQ(out["0"], 99);
  EXPECT_EQ(out["19"], 19);
}

TEST(MessagePackJsonTest, RefusesMalformedInput) {
  // The 0xdd array claims 4294967295 elements with one byte behind it. 0xd5 carries 2 bytes, while
  // a timestamp has 4, 8 or 12. In the last timestamp 0xffffffff >> 2 is 1073741823 nanoseconds,
  // above the limit of 999999999.
  const std::pair<const char*, Bytes> cases[] = {
      {"never-used byte", {0xc1}},
      {"truncated string", {0xa5, 'a', 'b'}},
      {"array promising more than is there", {0xdd, 0xff, 0xff, 0xff, 0xff, 0x01}},
      {"NaN", {0xcb, 0x7f, 0xf8, 0, 0, 0, 0, 0, 0}},
      {"timestamp with bad length", {0xd5, 0xff, 0x00, 0x00}},
      {"timestamp with nanoseconds out of range", {0xd7, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}},
      {"empty", {}},
  };
  for (const auto& [what, bytes] : cases) {
    // Starts as 1, so the null check below proves that a failed Decode resets it.
    Json out = 1;
    std::string error;
    EXPECT_FALSE(MessagePackJson::Decode(bytes.data(), bytes.size(), out, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
    EXPECT_TRUE(out.is_null()) << what;
  }
  // Map keys that are maps, nested: each level escapes the key text again.
  Bytes keys(40, 0x81);
  // Forty one-pair maps, each the key of the one around it, with 1 as the innermost key and forty
  // 0 values closing them. Each level turns n backslashes before a quote into 2n + 1, so 0, 1, 3,
  // 7 and so on: 81 bytes of input would grow into an enormous key.
  keys.push_back(0x01);
  keys.insert(keys.end(), 40, 0x00);
  {
    Json out;
    std::string error;
    EXPECT_FALSE(MessagePackJson::Decode(keys.data(), keys.size(), out, error));
    // The exact text matters: a refusal for another cause, such as depth, would not prove the key
    // limit.
    EXPECT_EQ(error, "map key too long");
  }
  // Each 0x91 is an array of one element, so this wraps the 1 in one more array than kMaxDepth.
  Bytes deep(MessagePackJson::kMaxDepth + 1, 0x91);
  deep.push_back(0x01);
  Json out;
  std::string error;
  EXPECT_FALSE(MessagePackJson::Decode(deep.data(), deep.size(), out, error));
}

// The cases sit at the edges where the form changes: 127 is a single byte and 128 needs 0xcc; -32
// is the single byte 0xe0 and -33 needs 0xd0 followed by 256 - 33 = 0xdf.
TEST(MessagePackJsonTest, EncodesIntegersInTheirShortestForm) {
  const std::pair<Json, Bytes> cases[] = {
      {Json(0), {0x00}},
      {Json(127), {0x7f}},
      {Json(128), {0xcc, 0x80}},
      {Json(65535), {0xcd, 0xff, 0xff}},
      {Json(65536), {0xce, 0x00, 0x01, 0x00, 0x00}},
      {Json(int64_t{1} << 32), {0xcf, 0, 0, 0, 1, 0, 0, 0, 0}},
      {Json(-1), {0xff}},
      {Json(-32), {0xe0}},
      {Json(-33), {0xd0, 0xdf}},
      {Json(-129), {0xd1, 0xff, 0x7f}},
      {Json(-32769), {0xd2, 0xff, 0xff, 0x7f, 0xff}},
      {Json(INT64_MIN), {0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {Json(UINT64_MAX), {0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
      {Json(1.5), {0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}},
      {Json(nullptr), {0xc0}},
      {Json(true), {0xc3}},
      {Json::array({1, "a"}), {0x92, 0x01, 0xa1, 'a'}},
  };
  for (const auto& [value, bytes] : cases) {
    // A new buffer per case, so bytes from an earlier case cannot enter the comparison.
    Bytes out;
    ASSERT_TRUE(MessagePackJson::Encode(value, out)) << value.dump();
    EXPECT_EQ(out, bytes) << value.dump();
  }
}

}  // namespace
}  // namespace hm
