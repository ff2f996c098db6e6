#pragma once
// UTF-8 walking and locale-independent case folding shared by the text filters.
#include <cstddef>
#include <string>
#include <string_view>

namespace hm {

class Utf8 {
 public:
  // Decodes the character at `pos` and advances `pos` past it. A malformed byte is consumed alone
  // and decodes to kBadByteBase + byte, a value no well-formed text produces.
  static char32_t Next(std::string_view s, size_t& pos);
  // Simple Unicode case folding (the same for every locale).
  static char32_t Fold(char32_t c);
  // Appends the UTF-8 form of `c`; invalid scalars become U+FFFD.
  static void Append(std::string& out, char32_t c);
  // The text with every character folded; malformed bytes are kept as they are.
  static std::string FoldText(std::string_view s);
  // The text without leading and trailing white space.
  static std::string_view Trim(std::string_view s);

  static constexpr char32_t kBadByteBase = 0x110000;
};

}  // namespace hm
