/*
 * Folds and trims text for comparison. FoldText decodes one character at a time, folds it and
 * encodes it again, while malformed bytes travel as values from kByteBase up and come back as the
 * same byte.
 */
#include "foundation/text/TextFold.h"

#include <unicode/uchar.h>

#include "platform/core/Codec.h"

namespace hm {

using pf::Utf8Codec;

char32_t TextFold::Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Values outside Unicode must not reach ICU.
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string TextFold::FoldText(std::string_view s) {
  std::string out;
  // Only a first guess, as a folded character may take a different number of bytes.
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const char32_t c = Utf8Codec::NextOrByte(s, pos);
    if (c >= Utf8Codec::kByteBase) {
      out += static_cast<char>(c - Utf8Codec::kByteBase);
    } else {
      Utf8Codec::Append(out, Fold(c));
    }
  }
  return out;
}

std::string_view TextFold::Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

}  // namespace hm
