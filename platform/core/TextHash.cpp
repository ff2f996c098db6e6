#include "platform/core/TextHash.h"

#include <cstdint>

#include "platform/core/Codec.h"

namespace pf {

int TextHash(std::string_view text) {
  uint32_t h1 = 5381;
  uint32_t h2 = 5381;
  bool first = true;  // next unit is the first of a pair
  Utf8Codec::ForEachUtf16(text, [&](char16_t unit) {
    if (unit == 0) return false;
    if (first) {
      h1 = (h1 * 33u) ^ unit;
    } else {
      h2 = (h2 * 33u) ^ unit;
    }
    first = !first;
    return true;
  });
  return static_cast<int>(h1 + h2 * 1566083941u);
}

}  // namespace pf
