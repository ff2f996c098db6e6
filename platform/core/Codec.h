#pragma once
// The byte codecs every layer shares: UTF-8 (with UTF-16 and Latin-1 conversions), Base64 and
// big-endian integers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pf {

class Utf8Codec {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;
  // NextOrByte gives kByteBase + the byte for a malformed byte: above every code point, so it
  // never equals a decoded character.
  static constexpr char32_t kByteBase = 0x110000;

  // Decodes the code point at `pos` and advances `pos` past it. A malformed, overlong,
  // surrogate or truncated sequence consumes its first byte alone and gives nullopt.
  static std::optional<char32_t> Next(std::string_view s, size_t& pos);
  // As Next; a malformed byte decodes to kByteBase + byte.
  static char32_t NextOrByte(std::string_view s, size_t& pos);
  // Appends the UTF-8 form of `c`; surrogates and values above U+10FFFF become U+FFFD.
  static void Append(std::string& out, char32_t c);

  // Strict UTF-8: no overlong forms, surrogates, code points past U+10FFFF or cut sequences.
  static bool IsValid(std::string_view s);
  // The text with each malformed byte replaced by U+FFFD (as Next consumes them); valid text
  // comes back unchanged.
  static std::string Sanitize(std::string_view s);
  static std::string Sanitize(std::span<const uint8_t> bytes);

  // Calls `unit(char16_t)` for each UTF-16 code unit of the text (malformed bytes as U+FFFD)
  // until it returns false; false when it was stopped.
  template <typename F>
  static bool ForEachUtf16(std::string_view s, F&& unit) {
    size_t pos = 0;
    while (pos < s.size()) {
      const char32_t c = Next(s, pos).value_or(kReplacement);
      if (c >= 0x10000) {
        if (!unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)))) return false;
        if (!unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)))) return false;
      } else if (!unit(static_cast<char16_t>(c))) {
        return false;
      }
    }
    return true;
  }
  static std::u16string ToUtf16(std::string_view s);
  // Paired surrogates join; a lone surrogate becomes U+FFFD.
  static std::string FromUtf16(std::u16string_view s);
  // Each byte taken as the character of that value (0 to 255).
  static std::string FromLatin1(std::span<const uint8_t> bytes);
};

class Base64Codec {
 public:
  // What Decode does with ' ', '\r' and '\n' in the text.
  enum class Spaces { Refuse, Skip };

  // The standard alphabet with '=' padding.
  static std::string Encode(std::span<const uint8_t> bytes);
  static std::string Encode(std::string_view bytes);
  // Padded standard Base64; nullopt for a length that is not a multiple of four, a character
  // outside the alphabet, or '=' anywhere but the last one or two places.
  static std::optional<std::string> Decode(std::string_view text, Spaces spaces = Spaces::Refuse);
};

// Big-endian integers over raw bytes; the caller has checked that the bytes are there.
class BigEndian {
 public:
  // The `n` bytes (1 to 8) at `p` as one unsigned number.
  static constexpr uint64_t Read(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }
  static constexpr uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  static constexpr int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
  static constexpr uint64_t ReadU64(const uint8_t* p) {
    return (uint64_t{ReadU32(p)} << 32) | ReadU32(p + 4);
  }

  // The low `n` bytes (1 to 8) of `v` at `p`, most significant first.
  static constexpr void Write(uint8_t* p, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      p[i] = static_cast<uint8_t>(v);
      v >>= 8;
    }
  }
  static constexpr void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
  }
};

}  // namespace pf
