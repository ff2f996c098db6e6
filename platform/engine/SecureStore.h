#pragma once
// Protects short secrets for storage (AES-256-GCM). The 32-byte key is random, made on the
// first Encrypt and kept in a key file of mode 0600 in the data folder; a key file that is not
// a regular file of the current user with no group or other access is refused. A sealed text
// is "v1:" and base64 of nonce (12 bytes), cipher text and tag (16 bytes); it is bound to its
// purpose (such as the preference key it is stored under), so it opens under no other purpose.
// Thread-safe.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class SecureStore {
 public:
  static constexpr std::string_view kKeyFileName = "secure_store.key";

  // Binds the store to the key file in the data folder (the key is read on first use).
  static void Open(const std::filesystem::path& dataFolder);
  // Forgets the key file and the key held in memory.
  static void Close();
  static std::filesystem::path KeyFile();

  // None (with a log line) without a usable key.
  static std::optional<std::string> Encrypt(std::string_view purpose, std::string_view plain);
  // None for a missing key, a text that is not sealed, a wrong purpose or any change to it.
  static std::optional<std::string> Decrypt(std::string_view purpose, std::string_view sealed);
};

}  // namespace pf
