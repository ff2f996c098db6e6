#pragma once
// SHA-256 digests as lower-case hex.
#include <string>
#include <string_view>

namespace pf {

class Sha256 {
 public:
  static std::string Hex(std::string_view data);
  // Case-insensitive comparison of a digest against the hex text a catalog gives.
  static bool Matches(std::string_view data, std::string_view expectedHex);
};

}  // namespace pf
