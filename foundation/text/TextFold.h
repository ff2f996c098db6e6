#pragma once
// The forms the text filters compare: locale-independent case folding and trimmed white space.
#include <string>
#include <string_view>

namespace hm {

class TextFold {
 public:
  // Simple Unicode case folding (the same for every locale); values above U+10FFFF, such as
  // the malformed bytes of pf::Utf8Codec::NextOrByte, stay as they are.
  static char32_t Fold(char32_t c);
  // The text with every character folded; malformed bytes are kept as they are.
  static std::string FoldText(std::string_view s);
  // The text without leading and trailing white space.
  static std::string_view Trim(std::string_view s);
};

}  // namespace hm
