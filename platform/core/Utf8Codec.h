#pragma once
// UTF-8 decoding and encoding of single code points, shared by every text routine.
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class Utf8Codec {
 public:
  // Decodes the code point at `pos` and advances `pos` past it. A malformed, overlong,
  // surrogate or truncated sequence consumes its first byte alone and gives nullopt.
  static std::optional<char32_t> Next(std::string_view s, size_t& pos);
  // Appends the UTF-8 form of `c`; surrogates and values above U+10FFFF become U+FFFD.
  static void Append(std::string& out, char32_t c);

  static constexpr char32_t kReplacement = 0xFFFD;
};

}  // namespace pf
