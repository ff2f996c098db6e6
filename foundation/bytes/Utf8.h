#pragma once
// Conversions between UTF-8, UTF-16 and Latin-1 text. Invalid input becomes U+FFFD.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hm {

class Utf8 {
 public:
  static std::string FromUtf16(std::u16string_view text);
  static std::u16string ToUtf16(std::string_view text);
  // Bytes decoded as UTF-8; invalid sequences become U+FFFD.
  static std::string Decode(std::span<const uint8_t> bytes);
  // Each byte taken as one character (0 to 255).
  static std::string FromLatin1(std::span<const uint8_t> bytes);
};

}  // namespace hm
