/*
 * Hashes bytes with OpenSSL and compares the result with expected hex text.
 */
#include "platform/assets/Sha256.h"

#include <openssl/evp.h>

#include <cctype>

namespace pf {

std::string Sha256::Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr) != 1) return {};
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High nibble first: byte 0x3a becomes "3a".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xf];
  }
  return out;
}

bool Sha256::Matches(std::string_view data, std::string_view expectedHex) {
  std::string actual = Hex(data);
  // Hex is empty when OpenSSL fails, so a failed hash matches nothing, not even an empty expected
  // text.
  if (actual.empty() || actual.size() != expectedHex.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != std::tolower(static_cast<unsigned char>(expectedHex[i]))) return false;
  }
  return true;
}

}  // namespace pf
