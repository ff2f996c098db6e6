/*
 * Checks UTF-8 decoding, validation, repair and conversion to and from UTF-16, then Base64 in both
 * directions and big-endian integers, by tables and exhaustive loops. The UTF-8 tests rest on one
 * rule: a malformed sequence costs one byte and decoding resumes at the next one, which fixes how
 * many replacements the later tables expect. The validator is held first to a hand-written table
 * and then to the decoder over generated bytes. Adjacent literals such as "\xE4" "A" keep a letter
 * from being read as a further hex digit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Codec.h"

namespace pf {
namespace {

TEST(Utf8Codec, NextDecodesOrConsumesOneBadByte) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<char32_t> cp;
    // Position after one call from 0: the full sequence length on success, 1 on failure, even when
    // several bytes looked plausible.
    size_t after;
  };
  // The three-byte row works out as E4 B8 AD -> 0x4 << 12 | 0x38 << 6 | 0x2D = 0x4E2D.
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
  // The view ends after two bytes, but the third byte of the character still follows in backing,
  // so a decoder that read beyond the view would return U+4E2D instead of failing.
  EXPECT_EQ(Utf8Codec::Next(std::string_view(backing).substr(0, 2), pos), std::nullopt);
  EXPECT_EQ(pos, 1u);
}

TEST(Utf8Codec, AppendRoundTripsAndReplacesInvalidScalars) {
  // The values sit on both sides of each change in encoded length: 0x7F takes one byte and 0x80
  // two, 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four.
  for (char32_t c : {U'\u0000', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF',
                     U'\U00010000', U'\U0010FFFF'}) {
    std::string out;
    Utf8Codec::Append(out, c);
    size_t pos = 0;
    EXPECT_EQ(Utf8Codec::Next(out, pos), c) << static_cast<uint32_t>(c);
    // Decoding one character must use up the whole output, so Append wrote nothing after it.
    EXPECT_EQ(pos, out.size());
  }
  // Surrogates and values above 0x10FFFF have no UTF-8 form; Append writes U+FFFD, the bytes EF BF
  // BD, for them.
  for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string out;
    Utf8Codec::Append(out, c);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << static_cast<uint32_t>(c);
  }
}

// Valid and invalid forms shared by the validator and the decoder.
struct Form {
  const char* name;
  std::string text;
  bool valid;
};

// Valid rows hold the first and last code points of the two-, three- and four-byte lengths and the
// neighbours of the surrogate gap. Invalid rows lie just outside: E0 9F BF would be U+07FF, which
// already fits in two bytes.
const Form kForms[] = {
    {"empty", "", true},
    {"ascii", "plain text", true},
    {"U+0080 and U+07FF", "\xC2\x80\xDF\xBF", true},
    {"U+0800 and U+FFFF", "\xE0\xA0\x80\xEF\xBF\xBF", true},
    {"U+D7FF and U+E000 around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
    {"U+10000 and U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
    {"mixed", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z", true},
    {"overlong NUL", "\xC0\x80", false},
    {"overlong two-byte", "\xC1\xBF", false},
    {"overlong three-byte", "\xE0\x9F\xBF", false},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
    {"high surrogate", "\xED\xA0\x80", false},
    {"low surrogate", "\xED\xBF\xBF", false},
    {"surrogate pair as two characters", "\xED\xA0\xBD\xED\xB8\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"lead F5", "\xF5\x80\x80\x80", false},
    {"truncated two-byte", "a\xC3", false},
    {"truncated three-byte", "\xE4\xB8", false},
    {"truncated four-byte", "\xF0\x9F\x98", false},
    {"bad continuation", "\xE4" "A" "\xAD", false},
    {"lone continuation", "\x80", false},
    {"FE and FF", "\xFE\xFF", false},
};

TEST(Utf8Codec, IsValidIsStrict) {
  for (const Form& f : kForms) EXPECT_EQ(Utf8Codec::IsValid(f.text), f.valid) << f.name;
}

// The validator and the decoder accept exactly the same texts.
TEST(Utf8Codec, IsValidAgreesWithNext) {
  // Next moves pos forward on success, which ends the loop; the first failure settles the answer,
  // and empty text counts as decodable.
  const auto decodes = [](const std::string& s) {
    size_t pos = 0;
    while (pos < s.size()) {
      if (!Utf8Codec::Next(s, pos)) return false;
    }
    return true;
  };
  std::string s;
  for (int a = 0; a < 256; ++a) {
    s.assign(1, static_cast<char>(a));
    // ASSERT stops at the first disagreement; with EXPECT one wrong rule could report thousands of
    // the 65,536 pairs.
    ASSERT_EQ(Utf8Codec::IsValid(s), decodes(s)) << a;
    for (int b = 0; b < 256; ++b) {
      s.assign({static_cast<char>(a), static_cast<char>(b)});
      ASSERT_EQ(Utf8Codec::IsValid(s), decodes(s)) << a << " " << b;
    }
  }
  // Three- and four-byte leads with every second byte and the edges of the continuation range.
  for (int a = 0xE0; a <= 0xFF; ++a) {
    for (int b = 0; b < 256; ++b) {
      // 0x7F and 0xC0 are the nearest values outside the continuation range, 0x80 and 0xBF its
      // ends.
      for (int c : {0x7F, 0x80, 0xBF, 0xC0}) {
        s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        ASSERT_EQ(Utf8Codec::IsValid(s), decodes(s)) << a << " " << b << " " << c;
        // The extra continuation byte can complete a four-byte character, but after a complete
        // three-byte one it stands alone and spoils the text, so both outcomes get compared.
        s.push_back(static_cast<char>(0x80));
        ASSERT_EQ(Utf8Codec::IsValid(s), decodes(s)) << a << " " << b << " " << c << " 80";
      }
    }
  }
}

TEST(Utf8Codec, SanitizeReplacesEachMalformedByte) {
  struct Case {
    const char* name;
    std::string text;
    std::string out;
  };
  // Replacements are counted per byte, not per sequence. In ED A0 80 the lead fails and costs one
  // byte, then A0 and 80 fail as lone continuations, giving three U+FFFD.
  const Case cases[] = {
      {"valid text unchanged", "a\xC3\xA9\xF0\x9F\x98\x80", "a\xC3\xA9\xF0\x9F\x98\x80"},
      {"bad byte", "\xFF" "a", "\xEF\xBF\xBD" "a"},
      {"overlong", "\xC0", "\xEF\xBF\xBD"},
      {"overlong pair", "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate", "x\xED\xA0\x80", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"truncated at the end", "ok\xE4\xB8", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"truncated before ascii", "\xE4\xB8" "z", "\xEF\xBF\xBD\xEF\xBF\xBD" "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Codec::Sanitize(c.text), c.out) << c.name;
    const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    // The byte-span overload must give the same result as the string one.
    EXPECT_EQ(Utf8Codec::Sanitize(std::span<const uint8_t>(bytes)), c.out) << c.name;
    EXPECT_TRUE(Utf8Codec::IsValid(Utf8Codec::Sanitize(c.text))) << c.name;
  }
}

TEST(Utf8Codec, NextOrByteKeepsMalformedBytesApart) {
  const std::string s = "a\xFF\xC3\xA9\xE4";
  size_t pos = 0;
  EXPECT_EQ(Utf8Codec::NextOrByte(s, pos), U'a');
  // A malformed byte comes back as kByteBase plus its value, so FF and E4 remain distinguishable,
  // which U+FFFD for both would not allow.
  EXPECT_EQ(Utf8Codec::NextOrByte(s, pos), Utf8Codec::kByteBase + 0xFF);
  EXPECT_EQ(Utf8Codec::NextOrByte(s, pos), U'\u00E9');
  // E4 opens a three-byte character, but the text ends there, so it is reported as a single byte.
  EXPECT_EQ(Utf8Codec::NextOrByte(s, pos), Utf8Codec::kByteBase + 0xE4);
  EXPECT_EQ(pos, s.size());
}

TEST(Utf8Codec, Utf16BothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // U+1F600 becomes a pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give D83D and
  // lower ten 0x200 give DE00. The NUL row passes explicit lengths because construction from a
  // bare literal would stop at the NUL.
  const Case cases[] = {
      {"ascii", "ab", u"ab"},
      {"two and three bytes", "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D"},
      {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Codec::ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(Utf8Codec::FromUtf16(c.utf16), c.utf8) << c.name;
  }
  // Malformed UTF-8 gives U+FFFD units; lone or reversed surrogates give U+FFFD bytes.
  EXPECT_EQ(Utf8Codec::ToUtf16("\xFF" "a\xED\xA0\x80"), u"\uFFFDa\uFFFD\uFFFD\uFFFD");
  // No high surrogate here is directly followed by a low one, so each of the four surrogates
  // yields its own U+FFFD and only x survives. The array has no terminator, hence the explicit
  // length 5 below.
  const char16_t lone[] = {0xD83D, u'x', 0xDE00, 0xDE00, 0xD83D};
  EXPECT_EQ(Utf8Codec::FromUtf16(std::u16string_view(lone, 5)),
            "\xEF\xBF\xBD" "x" "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Codec, ForEachUtf16StopsWhenAsked) {
  std::u16string seen;
  const bool all = Utf8Codec::ForEachUtf16("a\xF0\x9F\x98\x80" "b", [&](char16_t u) {
    seen.push_back(u);
    // Returning false on the high half stops the walk inside a surrogate pair: that unit has been
    // seen, but neither DE00 nor b follows.
    return u != 0xD83D;
  });
  EXPECT_FALSE(all);
  EXPECT_EQ(seen, u"a\xD83D");
}

TEST(Utf8Codec, FromLatin1TakesEachByteAsOneCharacter) {
  // Bytes below 0x80 stay single and the other three become two bytes each, so six bytes give 3 +
  // 6 = 9. E9, for instance, becomes C3 A9.
  const std::vector<uint8_t> bytes = {'A', 0x00, 0x7F, 0x80, 0xE9, 0xFF};
  EXPECT_EQ(Utf8Codec::FromLatin1(bytes), std::string("A\0\x7F\xC2\x80\xC3\xA9\xC3\xBF", 9));
}

TEST(Base64Codec, EncodesWithPadding) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The lengths cover all three padding cases. "f" is 01100110, split into 011001 (Z) and 10
  // padded to 100000 (g), then "==". The FF and FB FF rows bring in the characters / and +.
  const Case cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
      {"\xFF", "/w=="},   {"\xAB", "qw=="},      {"\xFB\xFF", "+/8="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Codec::Encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(Base64Codec::Decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Codec, RoundTripsEveryByteAtEveryLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // 37 leaves 1 when divided by 3, so the lengths 0, 37, 74 up to 222 cycle through the padding
  // cases.
  for (size_t n = 0; n <= bytes.size(); n += 37) {
    // Taking the tail keeps byte 0xFF in every non-empty part, so values that are negative as
    // signed char are covered.
    const std::string part = bytes.substr(bytes.size() - n);
    const std::vector<uint8_t> raw(part.begin(), part.end());
    EXPECT_EQ(Base64Codec::Encode(raw), Base64Codec::Encode(part));
    EXPECT_EQ(Base64Codec::Decode(Base64Codec::Encode(part)), part) << n;
  }
}

TEST(Base64Codec, DecodeRefusesShortOrMalformedText) {
  // Covers incomplete groups, padding that is misplaced or followed by more text, and characters
  // outside the alphabet, including the URL-safe - and _ and, by default, spaces and line breaks.
  for (const char* text : {"Zg", "Zg=", "Zm9", "Zm9vY", "Z===", "====", "=Zm9", "Zg=a", "Zm=v",
                           "Zg==Zg==", "Zm9v!A==", "Zm9\x80", "Zm 9v", "Zm9v\n", "Zm9-", "Zm9_"}) {
    EXPECT_EQ(Base64Codec::Decode(text), std::nullopt) << text;
  }
}

TEST(Base64Codec, DecodeSkipsLineBreaksAndSpacesOnlyWhenAsked) {
  const auto skip = Base64Codec::Spaces::Skip;
  EXPECT_EQ(Base64Codec::Decode("Zm9v\r\nYmFy\n", skip), "foobar");
  // Spaces are dropped before characters are grouped, so they may split a group: this reads as
  // "Zm8=".
  EXPECT_EQ(Base64Codec::Decode(" Zm 8= ", skip), "fo");
  EXPECT_EQ(Base64Codec::Decode("Zm9v\tYmFy", skip), std::nullopt);  // a tab is not skipped
  EXPECT_EQ(Base64Codec::Decode("Zm9vYmFy\n"), std::nullopt);
}

// Z and h are 011001 and 100001: the first eight bits give 0x66 and the remaining 0001 is dropped.
// Decoding then encoding therefore need not restore the text, as "f" encodes to "Zg==".
TEST(Base64Codec, DecodeTakesUnusedLowBitsAsTheyCome) {
  // "Zh==" sets bits that "f" does not use; the byte is still "f", as common decoders read it.
  EXPECT_EQ(Base64Codec::Decode("Zh=="), "f");
}

TEST(BigEndian, ReadsMostSignificantByteFirst) {
  const uint8_t b[] = {0x80, 0x01, 0x02, 0xFF, 0xFE, 0x00, 0x10, 0x7F};
  EXPECT_EQ(BigEndian::ReadU32(b), 0x800102FFu);
  // The top bit is set, so the signed read must come out negative.
  EXPECT_EQ(BigEndian::ReadI32(b), static_cast<int32_t>(0x800102FF));
  EXPECT_EQ(BigEndian::ReadI32(b + 4), static_cast<int32_t>(0xFE00107F));
  EXPECT_EQ(BigEndian::ReadU64(b), 0x800102FFFE00107Full);
  // Entry n - 1 is the value of the first n bytes, right-aligned: three bytes give 0x800102.
  const uint64_t prefixes[] = {0x80, 0x8001, 0x800102, 0x800102FF, 0x800102FFFE, 0x800102FFFE00,
                               0x800102FFFE0010, 0x800102FFFE00107F};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(BigEndian::Read(b, n), prefixes[n - 1]) << n;
}

TEST(BigEndian, WritesRoundTrip) {
  uint8_t b[8] = {};
  BigEndian::WriteU32(b, 0x01020304u);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  for (uint64_t v : {uint64_t{0}, uint64_t{0x7F}, uint64_t{0xFFFFFFFF}, uint64_t{0x0123456789ABCDEF},
                     ~uint64_t{0}}) {
    for (int n = 1; n <= 8; ++n) {
      // The 0xAA filler exposes a write that goes past n bytes.
      std::fill(std::begin(b), std::end(b), 0xAA);
      BigEndian::Write(b, v, n);
      // Write keeps only the low n bytes of v. Eight bytes need their own case because shifting a
      // 64-bit value by 64 is undefined.
      const uint64_t mask = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
      EXPECT_EQ(BigEndian::Read(b, n), v & mask) << v << " " << n;
      if (n < 8) EXPECT_EQ(b[n], 0xAA) << "wrote past " << n;
    }
    BigEndian::WriteU32(b, static_cast<uint32_t>(v));
    EXPECT_EQ(BigEndian::ReadU32(b), static_cast<uint32_t>(v));
  }
  // Evaluated at compile time, so ReadU32 has to stay constexpr.
  static_assert(BigEndian::ReadU32(std::array<uint8_t, 4>{0, 0, 1, 0}.data()) == 256);
}

}  // namespace
}  // namespace pf
