#pragma once
// Typed key/value settings kept in one JSON file: {"name": value, ...}. Values are bool, int,
// float or string; a getter of the wrong type answers its default. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

class Setting {
 public:
  Setting() = default;
  explicit Setting(std::filesystem::path file) : m_kFile(std::move(file)) {}
  virtual ~Setting() = default;

  const std::filesystem::path& File() const { return m_kFile; }
  void SetFile(std::filesystem::path file) { m_kFile = std::move(file); }

  // Replaces the values by the file's. A missing file gives no values; a bad one is logged
  // and gives no values. Returns false on a bad file.
  bool Load();
  // Writes every value (to a temporary file first, then renamed over the old one).
  bool Save() const;

  std::size_t Count() const { return m_kValues.size(); }
  std::vector<std::string> GetAllSettingNames() const;
  bool HasSetting(std::string_view name) const;
  bool RemoveSetting(std::string_view name);
  void RemoveAllSettings();

  bool GetBool(std::string_view name, bool defaultValue = false) const;
  void SetBool(std::string_view name, bool value);
  int GetInt(std::string_view name, int defaultValue = 0) const;
  void SetInt(std::string_view name, int value);
  float GetFloat(std::string_view name, float defaultValue = 0) const;
  void SetFloat(std::string_view name, float value);
  std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
  void SetString(std::string_view name, std::string_view value);

 private:
  const nlohmann::ordered_json* Find(std::string_view name) const;

  std::filesystem::path m_kFile;
  nlohmann::ordered_json m_kValues = nlohmann::ordered_json::object();
};

}  // namespace pf
