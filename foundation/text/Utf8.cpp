/*
 * Walks UTF-8 one character at a time and builds folding on that walk. FoldText relies on Next to
 * move the position forward on malformed input too, and on kBadByteBase to tell such bytes from
 * characters.
 */
#include "foundation/text/Utf8.h"

#include <unicode/uchar.h>

#include "platform/core/Utf8Codec.h"

namespace hm {

char32_t Utf8::Next(std::string_view s, size_t& pos) {
  // Read before decoding, because decoding moves pos; pos must be below s.size(). A stray 0xFF
  // comes back as 0x1100FF.
  const unsigned char b0 = static_cast<unsigned char>(s[pos]);
  return pf::Utf8Codec::Next(s, pos).value_or(kBadByteBase + b0);
}

char32_t Utf8::Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

void Utf8::Append(std::string& out, char32_t c) { pf::Utf8Codec::Append(out, c); }

std::string Utf8::FoldText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const char32_t c = Next(s, pos);
    if (c >= kBadByteBase) {
      // Taking the base off restores the original byte, so malformed input survives unchanged.
      out += static_cast<char>(c - kBadByteBase);
    } else {
      Append(out, Fold(c));
    }
  }
  return out;
}

std::string_view Utf8::Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

}  // namespace hm
