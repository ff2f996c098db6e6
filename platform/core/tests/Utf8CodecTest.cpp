/*
 * Checks decoding one code point at a time and encoding it back. Next returns the code point and
 * moves the position past it; for malformed input it returns nothing and moves by one byte, so a
 * decoding loop keeps advancing. Append writes U+FFFD in place of values that are not valid
 * scalars.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Utf8Codec.h"

namespace pf {
namespace {

TEST(Utf8Codec, NextDecodesOrConsumesOneBadByte) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<char32_t> cp;
    size_t after;
  };
  const Case cases[] = {
      {"ascii", "A", U'A', 1},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2},
      {"three bytes", "\xE4\xB8\xAD", U'\u4E2D', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"overlong", "\xC0\x80", std::nullopt, 1},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
      {"truncated at the end", "\xE4\xB8", std::nullopt, 1},
      {"bad continuation", "\xE4" "A" "\xAD", std::nullopt, 1},
      {"lone continuation", "\x80", std::nullopt, 1},
      {"invalid lead", "\xFF", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    EXPECT_EQ(Utf8Codec::Next(c.text, pos), c.cp) << c.name;
    EXPECT_EQ(pos, c.after) << c.name;
  }
}

TEST(Utf8Codec, NextNeverReadsPastTheView) {
  const std::string backing = "\xE4\xB8\xAD";
  size_t pos = 0;
  // The missing third byte sits in memory right after the view, so a decoder that ignored the
  // view's end would return U+4E2D here.
  EXPECT_EQ(Utf8Codec::Next(std::string_view(backing).substr(0, 2), pos), std::nullopt);
  EXPECT_EQ(pos, 1u);
}

TEST(Utf8Codec, AppendRoundTripsAndReplacesInvalidScalars) {
  // The values lie on both sides of each change in encoded length, such as U+007F with one byte
  // and U+0080 with two.
  for (char32_t c : {U'\u0000', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF',
                     U'\U00010000', U'\U0010FFFF'}) {
    std::string out;
    Utf8Codec::Append(out, c);
    size_t pos = 0;
    EXPECT_EQ(Utf8Codec::Next(out, pos), c) << static_cast<uint32_t>(c);
    EXPECT_EQ(pos, out.size());
  }
  for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string out;
    Utf8Codec::Append(out, c);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace pf
