/*
 * Answers questions about the host machine, letting overrides take precedence. Each getter first
 * asks for its override under the lock, and only when that is unset does it query the system or
 * fall back to a constant. A query that fails yields a fixed fallback instead of an error. The
 * override set is the one piece of state that changes, and it is replaced as a whole.
 */
#include "platform/engine/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

namespace pf {
namespace {

constexpr const char* kAppVersion = "1.0.0";
constexpr int kRefreshRate = 60;

std::mutex g_Lock;
DeviceInfo::Overrides g_Overrides;

template <typename T>
std::optional<T> Overridden(std::optional<T> DeviceInfo::Overrides::*member) {
  // The value is copied while the lock is held, so the caller can use it after a concurrent
  // SetOverrides. Host queries run outside the lock.
  std::lock_guard<std::mutex> lock(g_Lock);
  return g_Overrides.*member;
}

uint64_t Fnv1a(const std::string& text, uint64_t seed) {
  uint64_t h = seed;
  // Unsigned bytes matter: a signed char of 0x80 or more would be sign-extended and flip the upper
  // bits of h too. The multiplication wraps modulo 2^64 by design of unsigned arithmetic.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex64(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, lowest four bits first, and keeps leading zeros, so the length is 16
  // whatever the value: 0x1f ends in "001f".
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 0xF];
  return out;
}

// Takes the first non-empty first line of the two files, then the host name, then a constant, so
// the result is not empty. Hosts that reach the constant all get the same unique identifier.
std::string ReadMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  // The buffer is zeroed and one byte is held back, so the name stays terminated even if it is cut
  // short.
  char host[256] = {};
  if (gethostname(host, sizeof(host) - 1) == 0 && host[0] != '\0') return host;
  return "headless";
}

}  // namespace

int DeviceInfo::SystemMemorySize() {
  if (auto v = Overridden(&Overrides::systemMemorySize)) return *v;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened to 64 bits before multiplying, since long may have 32. For example, 4194304 pages of
  // 4096 bytes give 16384 MB.
  return static_cast<int>(static_cast<int64_t>(pages) * pageSize / (1024 * 1024));
}

int DeviceInfo::GraphicsMemorySize() {
  if (auto v = Overridden(&Overrides::graphicsMemorySize)) return *v;
  return 0;
}

int DeviceInfo::ProcessorCount() {
  if (auto v = Overridden(&Overrides::processorCount)) return *v;
  const unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; callers get at least 1.
  return n > 0 ? static_cast<int>(n) : 1;
}

bool DeviceInfo::Is64BitProcess() {
  if (auto v = Overridden(&Overrides::is64BitProcess)) return *v;
  return sizeof(void*) == 8;
}

int DeviceInfo::ScreenRefreshRate() {
  if (auto v = Overridden(&Overrides::screenRefreshRate)) return *v;
  return kRefreshRate;
}

std::string DeviceInfo::DeviceUniqueIdentifier() {
  if (auto v = Overridden(&Overrides::deviceUniqueIdentifier)) return *v;
  // Computed once, on the first call without an override. The override is checked before this, so
  // setting one later still takes effect.
  static const std::string id = [] {
    const std::string machine = ReadMachineId();
    // Two hashes of the same text with different seeds give 16 digits each, 32 together. Changing
    // either seed changes the identifier of every device that uses it.
    return Hex64(Fnv1a(machine, 14695981039346656037ull)) + Hex64(Fnv1a(machine, 0x9e3779b97f4a7c15ull));
  }();
  return id;
}

std::string DeviceInfo::DeviceModel() {
  if (auto v = Overridden(&Overrides::deviceModel)) return *v;
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.machine;
}

SystemLanguage DeviceInfo::GetSystemLanguage() {
  if (auto v = Overridden(&Overrides::systemLanguage)) return *v;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty is skipped. The first non-empty one decides, even if its
    // language is not known: LC_ALL=C gives Unknown without looking at LANG.
    if (value != nullptr && value[0] != '\0') return LanguageOfLocale(value);
  }
  return SystemLanguage::Unknown;
}

std::string DeviceInfo::AppVersion() {
  if (auto v = Overridden(&Overrides::appVersion)) return *v;
  return kAppVersion;
}

void DeviceInfo::SetOverrides(Overrides overrides) {
  std::lock_guard<std::mutex> lock(g_Lock);
  // Replaces the whole set, so a value overridden earlier but unset here goes back to the host's.
  g_Overrides = std::move(overrides);
}

void DeviceInfo::ClearOverrides() { SetOverrides(Overrides{}); }

SystemLanguage DeviceInfo::LanguageOfLocale(const std::string& locale) {
  std::string lang;
  std::string region;
  size_t i = 0;
  // Letter case is normalised as the name is split: "pt_BR.UTF-8" gives "pt" and "BR", because the
  // second loop stops at the dot.
  for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i) {
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
  }
  if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
    for (++i; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i) {
      region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i])));
    }
  }
  // Chinese is the one language where the region counts; with no region, or one not listed here,
  // it stays plain Chinese.
  if (lang == "zh") {
    if (region == "TW" || region == "HK" || region == "MO") return SystemLanguage::ChineseTraditional;
    if (region == "CN" || region == "SG") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  // Several codes may share a language, such as "he" and "iw", or "no", "nb" and "nn". Codes must
  // be lower case to match the normalised name.
  static const std::pair<const char*, SystemLanguage> kCodes[] = {
      {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
      {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
      {"sr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
  };
  for (const auto& [code, language] : kCodes) {
    if (lang == code) return language;
  }
  return SystemLanguage::Unknown;
}

}  // namespace pf
