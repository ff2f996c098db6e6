#pragma once
// The engine's key/value preferences (int, float, string), one process-wide store kept in
// its own file, apart from the framework's Setting service. Thread-safe.
#include <filesystem>
#include <string>
#include <string_view>

namespace pf {

class Prefs {
 public:
  // Binds the store to a file (normally "prefs.json" in the data folder) and loads it.
  // Until then values live in memory only.
  static void Open(const std::filesystem::path& file);
  static std::filesystem::path File();

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  // Writes the store to its file; false without a file or on a write error.
  static bool Save();
};

}  // namespace pf
