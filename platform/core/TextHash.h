#pragma once
// The one text hash (event tag ids, UI node path hashes): a 32-bit hash over the UTF-16 code units of the (UTF-8) text,
// stopping at the end or at the first code unit 0.
#include <string_view>

namespace pf {

int TextHash(std::string_view text);

}  // namespace pf
