/*
 * Hashes UTF-8 text as UTF-16 code units, fed in turn to two running values that are mixed at the
 * end; a zero unit ends the text.
 */
#include "platform/framework/TextHash.h"

#include <cstdint>

#include "platform/core/Utf8Codec.h"

namespace pf {

int TextHash(std::string_view text) {
  uint32_t h1 = 5381;
  uint32_t h2 = 5381;
  bool first = true;  // next unit is the first of a pair
  auto feed = [&](uint32_t unit) -> bool {
    if (unit == 0) return false;
    if (first) {
      h1 = (h1 * 33u) ^ unit;
    } else {
      h2 = (h2 * 33u) ^ unit;
    }
    first = !first;
    return true;
  };
  size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = Utf8Codec::Next(text, i).value_or(Utf8Codec::kReplacement);
    if (cp >= 0x10000) {
      // Split into a surrogate pair: U+1F600 gives v = 0xF600, so the units are 0xD83D and 0xDE00.
      char32_t v = cp - 0x10000;
      if (!feed(0xD800 + (v >> 10))) break;
      if (!feed(0xDC00 + (v & 0x3FF))) break;
    } else if (!feed(cp)) {
      break;
    }
  }
  return static_cast<int>(h1 + h2 * 1566083941u);
}

}  // namespace pf
