#pragma once
// What the device reports about itself: memory, processors, graphics memory, the screen's
// refresh rate, a stable unique id, the model name, the system language and the application
// version. Read from the host machine; tests override any value. Thread-safe.
#include <optional>
#include <string>

namespace pf {

enum class SystemLanguage : int {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};

class DeviceInfo {
 public:
  // Values that replace what the host reports; unset members keep the host's value.
  struct Overrides {
    std::optional<int> systemMemorySize;    // MB
    std::optional<int> graphicsMemorySize;  // MB
    std::optional<int> processorCount;
    std::optional<bool> is64BitProcess;
    std::optional<int> screenRefreshRate;   // Hz
    std::optional<std::string> deviceUniqueIdentifier;
    std::optional<std::string> deviceModel;
    std::optional<SystemLanguage> systemLanguage;
    std::optional<std::string> appVersion;
  };

  static int SystemMemorySize();
  // A headless host has no graphics device: 0 unless overridden.
  static int GraphicsMemorySize();
  static int ProcessorCount();
  static bool Is64BitProcess();
  // 60 unless overridden.
  static int ScreenRefreshRate();
  // 32 hex digits derived from the machine id (not the id itself), stable across runs.
  static std::string DeviceUniqueIdentifier();
  // "<system> <machine>", e.g. "Linux x86_64".
  static std::string DeviceModel();
  // From LC_ALL, LC_MESSAGES or LANG ("zh_CN.UTF-8" -> ChineseSimplified).
  static SystemLanguage GetSystemLanguage();
  static std::string AppVersion();

  static void SetOverrides(Overrides overrides);
  static void ClearOverrides();

  // Language of a POSIX locale name; Unknown for names it does not know.
  static SystemLanguage LanguageOfLocale(const std::string& locale);
};

}  // namespace pf
