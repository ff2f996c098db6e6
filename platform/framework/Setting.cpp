/*
 * Keeps settings in memory as one JSON object and moves them to and from disk on request. Load and
 * Save are the two methods that touch the file; setters and removals change m_kValues, so their
 * effect is lost unless Save follows. Getters go through Find and check the stored type before
 * converting. m_kValues stays a JSON object throughout, even when empty.
 */
#include "platform/framework/Setting.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace pf {

using nlohmann::ordered_json;

bool Setting::Load() {
  // Emptied before anything can fail, so values from an earlier load don't survive a bad file.
  m_kValues = ordered_json::object();
  if (m_kFile.empty()) return true;
  std::error_code ec;
  if (!std::filesystem::exists(m_kFile, ec)) return true;
  std::ifstream in(m_kFile, std::ios::binary);
  // With exceptions turned off, a syntax error gives a discarded value, which is tested below.
  ordered_json doc = ordered_json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Cat("[Setting.Load] Bad settings file '", m_kFile.string(), "'."));
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    if (v.is_boolean() || v.is_number() || v.is_string()) {
      m_kValues[it.key()] = v;
    } else {
      // Arrays, objects and nulls are left out of memory, so the next Save writes the file without
      // them.
      Log::Warning(Cat("[Setting.Load] Setting '", it.key(), "' has an unsupported value."));
    }
  }
  return true;
}

bool Setting::Save() const {
  if (m_kFile.empty()) {
    Log::Error("[Setting.Save] Setting file is invalid.");
    return false;
  }
  std::error_code ec;
  // The error is not tested here: if the folder can't be made, opening the temporary file fails
  // and is reported below.
  if (m_kFile.has_parent_path()) std::filesystem::create_directories(m_kFile.parent_path(), ec);
  std::filesystem::path tmp = m_kFile;
  // "settings.json" is written as "settings.json.tmp" in the same folder, which keeps the rename
  // within one file system.
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << m_kValues.dump(2);
    // Flushed before the check, so that write errors still held back by buffering show up in the
    // stream state. The block then closes the file before it is renamed.
    out.flush();
    if (!out) {
      Log::Error(Cat("[Setting.Save] Can not write '", tmp.string(), "'."));
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, m_kFile, ec);
  if (ec) {
    // The message is built before the removal below, which overwrites ec. The old settings file is
    // left as it was.
    Log::Error(Cat("[Setting.Save] Can not replace '", m_kFile.string(), "': ", ec.message()));
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::vector<std::string> Setting::GetAllSettingNames() const {
  std::vector<std::string> names;
  for (auto it = m_kValues.begin(); it != m_kValues.end(); ++it) names.push_back(it.key());
  return names;
}

const ordered_json* Setting::Find(std::string_view name) const {
  auto it = m_kValues.find(std::string(name));
  // The pointer is good until the next change: ordered_json keeps its members in a vector, which
  // may move them.
  return it == m_kValues.end() ? nullptr : &*it;
}

bool Setting::HasSetting(std::string_view name) const { return Find(name) != nullptr; }

bool Setting::RemoveSetting(std::string_view name) {
  return m_kValues.erase(std::string(name)) != 0;
}

void Setting::RemoveAllSettings() { m_kValues = ordered_json::object(); }

bool Setting::GetBool(std::string_view name, bool defaultValue) const {
  const ordered_json* v = Find(name);
  return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

void Setting::SetBool(std::string_view name, bool value) { m_kValues[std::string(name)] = value; }

int Setting::GetInt(std::string_view name, int defaultValue) const {
  const ordered_json* v = Find(name);
  // A number stored as 3.0 is not an integer and gives the default, while GetFloat accepts a
  // stored 3.
  if (!v || !v->is_number_integer()) return defaultValue;
  auto n = v->get<int64_t>();
  // 3000000000 doesn't fit in an int, so it gives the default instead of a wrapped value.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(n);
}

void Setting::SetInt(std::string_view name, int value) { m_kValues[std::string(name)] = value; }

float Setting::GetFloat(std::string_view name, float defaultValue) const {
  const ordered_json* v = Find(name);
  return v && v->is_number() ? v->get<float>() : defaultValue;
}

void Setting::SetFloat(std::string_view name, float value) {
  // JSON has no NaN or infinity; they would be written as null, which Load drops. The previous
  // value is kept.
  if (!std::isfinite(value)) {
    Log::Warning(Cat("[Setting.SetFloat] Setting '", name, "' is not a finite number."));
    return;
  }
  m_kValues[std::string(name)] = value;
}

std::string Setting::GetString(std::string_view name, std::string_view defaultValue) const {
  const ordered_json* v = Find(name);
  return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

void Setting::SetString(std::string_view name, std::string_view value) {
  // Assignment creates the setting or replaces it, whatever type it had before.
  m_kValues[std::string(name)] = std::string(value);
}

}  // namespace pf
