#include "platform/framework/TextHash.h"

#include <cstdint>

namespace pf {
namespace {

// Decodes one code point; malformed input yields U+FFFD for one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}

}  // namespace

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
    char32_t cp = NextCodePoint(text, i);
    if (cp >= 0x10000) {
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
