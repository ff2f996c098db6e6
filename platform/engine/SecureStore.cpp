/*
 * Seals short texts with AES-256-GCM and opens them again, using a random key kept in a file.
 * Encrypt and Decrypt read the key file anew on each call while holding the store's lock, and the
 * local Key is wiped when the call ends. Only Encrypt makes a missing key; Decrypt gives nothing
 * in that case. Seal and Unseal must agree on the layout and on the extra data built from the
 * purpose. Open has to come first, since both calls fail on an empty path.
 */
#include "platform/engine/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Decrypt refuses longer sealed texts, and Encrypt takes plain texts of up to half this, 32768
// bytes. Those grow to 32796 bytes with nonce and tag, 43728 characters in base64 and 43731 with
// the prefix, which stays within the limit.
constexpr size_t kMaxSealed = 64 * 1024;
constexpr std::string_view kPrefix = "v1:";
constexpr std::string_view kAadLabel = "pf.SecureStore.v1";

// Key bytes that are wiped when they go out of scope.
struct Key {
  std::array<unsigned char, kKeySize> bytes{};
  // An ordinary fill could be optimised away because the bytes are not read again; OPENSSL_cleanse
  // is not.
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct State {
  // Held through a whole Encrypt, so two threads cannot both find the key missing and make one.
  std::mutex lock;
  std::filesystem::path file;
};

State& Store() {
  // Never freed, so the lock and path stay usable while static objects are destroyed at exit.
  static State* state = new State();
  return *state;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Missing is kept apart from Refused so that a new key is made only when there is no file, not
// when an existing one failed a check.
enum class KeyRead { Ok, Missing, Refused };

bool ReadAll(int fd, unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 is the end of the file, so a file shorter than asked for fails.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

KeyRead ReadKey(const std::filesystem::path& file, Key& key) {
  // O_NOFOLLOW makes this fail if the last part of the path is a symbolic link, which ends as
  // Refused.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return KeyRead::Missing;
    Log::Warning(Cat("[SecureStore] Key file cannot be opened: ", std::strerror(errno)));
    return KeyRead::Refused;
  }
  struct stat st {};
  KeyRead result = KeyRead::Ok;
  // The checks go through the open descriptor, so they concern the very file the bytes are read
  // from, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    Log::Warning("[SecureStore] Key file is not a regular file of this user; refused.");
    result = KeyRead::Refused;
  } else if ((st.st_mode & 077) != 0) {
    // Reached for any group or other permission bit: mode 0640 leaves 040 after the mask, 0600
    // leaves 0.
    Log::Warning("[SecureStore] Key file is open to other users; refused.");
    result = KeyRead::Refused;
  } else if (st.st_size != static_cast<off_t>(kKeySize) || !ReadAll(fd, key.bytes.data(), kKeySize)) {
    Log::Warning("[SecureStore] Key file has a wrong size; refused.");
    result = KeyRead::Refused;
  }
  ::close(fd);
  return result;
}

// Makes a fresh key file without ever replacing an existing one.
KeyRead CreateKey(const std::filesystem::path& file, Key& key) {
  std::error_code ec;
  // The error code keeps this from throwing; if the folder is still absent, the open below fails
  // and reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (RAND_bytes(key.bytes.data(), static_cast<int>(kKeySize)) != 1) {
    Log::Error("[SecureStore] No random bytes for a key.");
    return KeyRead::Refused;
  }
  std::filesystem::path temp = file;
  // The process id keeps two processes that make a key at once from writing to the same temporary
  // file.
  temp += Cat(".", ::getpid(), ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error(Cat("[SecureStore] Key file cannot be created: ", std::strerror(errno)));
    return KeyRead::Refused;
  }
  // fchmod sets the exact mode, since the one given to open is reduced by the umask. The key is
  // synced before the file gets its final name, so that name does not appear on a half-written
  // key.
  const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key.bytes.data(), kKeySize) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    Log::Error("[SecureStore] Key file cannot be written.");
    return KeyRead::Refused;
  }
  // link fails when the name is taken, where rename would replace the key and leave everything
  // sealed under the old one unreadable.
  const int linked = ::link(temp.c_str(), file.c_str());
  // Saved at once because the unlink may change errno.
  const int linkErr = errno;
  ::unlink(temp.c_str());
  if (linked == 0) return KeyRead::Ok;
  if (linkErr == EEXIST) return ReadKey(file, key);  // made by someone else meanwhile
  Log::Error(Cat("[SecureStore] Key file cannot be placed: ", std::strerror(linkErr)));
  return KeyRead::Refused;
}

// Data that GCM authenticates but does not encrypt. The zero byte marks where the fixed label ends
// and the purpose begins.
std::string Aad(std::string_view purpose) {
  std::string aad(kAadLabel);
  aad.push_back('\0');
  aad.append(purpose);
  return aad;
}

std::optional<std::string> Seal(const Key& key, std::string_view purpose, std::string_view plain) {
  // GCM cipher text is as long as the plain text, so 5 bytes need 12 + 5 + 16 = 33.
  std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
  unsigned char* nonce = out.data();
  unsigned char* cipher = out.data() + kNonceSize;
  // GCM must not see the same nonce twice under one key, so each text gets a fresh random one.
  if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return std::nullopt;
  Ctx ctx(EVP_CIPHER_CTX_new());
  const std::string aad = Aad(purpose);
  int len = 0;
  int total = 0;
  // The order matters: cipher, nonce length, key and nonce, then the purpose data with a null
  // output, and the text last.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1) {
    return std::nullopt;
  }
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), cipher + total, &len) != 1) return std::nullopt;
  total += len;
  // The tag exists only after the final step and goes right behind the cipher text.
  if (static_cast<size_t>(total) != plain.size() ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), cipher + total) != 1) {
    return std::nullopt;
  }
  return std::string(kPrefix) + Base64Codec::Encode(std::span<const uint8_t>(out));
}

std::optional<std::string> Unseal(const Key& key, std::string_view purpose, const std::vector<unsigned char>& in) {
  // Nonce and tag take 28 bytes; with fewer, the unsigned subtraction below would wrap round to a
  // huge size. Exactly 28 means an empty text.
  if (in.size() < kNonceSize + kTagSize) return std::nullopt;
  const unsigned char* nonce = in.data();
  const unsigned char* cipher = in.data() + kNonceSize;
  const size_t cipherSize = in.size() - kNonceSize - kTagSize;
  std::array<unsigned char, kTagSize> tag{};
  std::memcpy(tag.data(), cipher + cipherSize, kTagSize);
  std::string plain(cipherSize, '\0');
  Ctx ctx(EVP_CIPHER_CTX_new());
  const std::string aad = Aad(purpose);
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                        static_cast<int>(cipherSize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  int tail = 0;
  // The tag is compared here, so a wrong key, another purpose or a changed byte fails. The update
  // has already written unverified text by then, which is why it is wiped.
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &tail) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

}  // namespace

void SecureStore::Open(const std::filesystem::path& dataFolder) {
  std::lock_guard<std::mutex> lock(Store().lock);
  Store().file = dataFolder / kKeyFileName;
}

void SecureStore::Close() {
  std::lock_guard<std::mutex> lock(Store().lock);
  // The empty path marks the store as closed. No key outlives a call, so there is none to wipe
  // here.
  Store().file.clear();
}

std::filesystem::path SecureStore::KeyFile() {
  std::lock_guard<std::mutex> lock(Store().lock);
  return Store().file;
}

std::optional<std::string> SecureStore::Encrypt(std::string_view purpose, std::string_view plain) {
  std::lock_guard<std::mutex> lock(Store().lock);
  if (Store().file.empty()) {
    Log::Error("[SecureStore.Encrypt] The store has no key file.");
    return std::nullopt;
  }
  if (plain.size() > kMaxSealed / 2) {
    Log::Error("[SecureStore.Encrypt] Value too long.");
    return std::nullopt;
  }
  Key key;
  KeyRead read = ReadKey(Store().file, key);
  if (read == KeyRead::Missing) read = CreateKey(Store().file, key);
  if (read != KeyRead::Ok) {
    Log::Error("[SecureStore.Encrypt] No usable key; nothing is protected.");
    return std::nullopt;
  }
  auto sealed = Seal(key, purpose, plain);
  if (!sealed) Log::Error("[SecureStore.Encrypt] Encryption failed.");
  return sealed;
}

std::optional<std::string> SecureStore::Decrypt(std::string_view purpose, std::string_view sealed) {
  // Text that is too long, lacks the prefix or does not decode is turned away before the lock is
  // taken or the key file touched.
  if (sealed.size() > kMaxSealed || sealed.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const std::string_view body = sealed.substr(kPrefix.size());
  if (body.empty()) return std::nullopt;
  const auto decoded = Base64Codec::Decode(body);
  if (!decoded) return std::nullopt;
  const std::vector<unsigned char> bytes(decoded->begin(), decoded->end());
  std::lock_guard<std::mutex> lock(Store().lock);
  if (Store().file.empty()) return std::nullopt;
  Key key;
  if (ReadKey(Store().file, key) != KeyRead::Ok) return std::nullopt;
  auto plain = Unseal(key, purpose, bytes);
  if (!plain) Log::Warning("[SecureStore.Decrypt] A protected value cannot be decrypted.");
  return plain;
}

}  // namespace pf
