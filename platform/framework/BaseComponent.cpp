/*
 * Stores the framework's run-wide values and turns text into settings. A settings file and
 * command-line overrides both end in ApplySetting, which picks the parser by name and refuses
 * changes once the component has started. Game speed takes a separate path: it is stored here and
 * copied to the world clock, both on change and in Awake.
 */
#include "platform/framework/BaseComponent.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {
namespace {

// Matching is exact and case-sensitive, and out stays untouched when the text is refused.
bool ParseBool(std::string_view v, bool& out) {
  if (v == "true" || v == "1" || v == "on") return out = true, true;
  if (v == "false" || v == "0" || v == "off") return out = false, true;
  return false;
}

// Parses an enum given by member name or number within [0, count).
template <typename E, size_t N>
bool ParseEnum(std::string_view v, const char* const (&names)[N], E& out) {
  for (size_t i = 0; i < N; ++i) {
    if (v == names[i]) return out = static_cast<E>(i), true;
  }
  int n = -1;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be a number: "2" is accepted, while "2x" stops early and is refused.
  if (ec == std::errc() && p == v.data() + v.size() && n >= 0 && n < static_cast<int>(N)) {
    out = static_cast<E>(n);
    return true;
  }
  return false;
}

// The position of a name is its enum value, so these lists must keep the order of the enums.
constexpr const char* kBuildModes[] = {"Big", "Middle", "Small", "LocalFull"};
constexpr const char* kSdkEnvs[] = {"Development", "Release", "Formal"};
constexpr const char* kLuaLoads[] = {"LoadFromEditor", "LoadFromAddressable"};

}  // namespace

void BaseComponent::Awake() {
  // Passes on a speed that was set before there was a world to receive it.
  if (World* w = GetWorld()) w->clock().SetTimeScale(m_fGameSpeed);
}

void BaseComponent::SetAssetLoader(std::shared_ptr<AssetLoader> loader) {
  if (!loader) {
    Log::Error("[BaseComponent.SetAssetLoader] Asset loader is invalid.");
    return;
  }
  m_kAssetLoader = std::move(loader);
}

void BaseComponent::SetFrameRate(int frameRate) { m_iFrameRate = std::max(1, frameRate); }

void BaseComponent::SetGameSpeed(float speed) {
  m_fGameSpeed = std::max(0.0f, speed);
  if (World* w = GetWorld()) w->clock().SetTimeScale(m_fGameSpeed);
}

void BaseComponent::PauseGame() {
  // A second pause would otherwise save 0 as the speed to restore. From speed 2, pausing saves 2
  // and resuming brings it back.
  if (IsGamePaused()) return;
  m_fGameSpeedBeforePause = m_fGameSpeed;
  SetGameSpeed(0);
}

void BaseComponent::ResumeGame() {
  if (!IsGamePaused()) return;
  SetGameSpeed(m_fGameSpeedBeforePause);
}

bool BaseComponent::ApplySetting(std::string_view name, std::string_view value) {
  if (started()) {
    Log::Error(Cat("[BaseComponent] Setting '", name, "' can not change while running."));
    return false;
  }
  bool ok = false;
  if (name == "NeedLog") {
    ok = ParseBool(value, m_NeedLog);
  } else if (name == "OnlineDB") {
    ok = ParseBool(value, m_OnlineDB);
  } else if (name == "NeedGM") {
    ok = ParseBool(value, m_NeedGM);
  } else if (name == "BuildMode") {
    ok = ParseEnum(value, kBuildModes, mBuildMode);
  } else if (name == "SDKEnvType") {
    ok = ParseEnum(value, kSdkEnvs, m_SDKEnvType);
  } else if (name == "LuaFileLoadType") {
    ok = ParseEnum(value, kLuaLoads, m_LuaLoadType);
  } else {
    Log::Warning(Cat("[BaseComponent] Unknown setting '", name, "'."));
    return false;
  }
  if (!ok) Log::Warning(Cat("[BaseComponent] Bad value '", value, "' for setting '", name, "'."));
  return ok;
}

bool BaseComponent::ApplyOverrides(std::span<const std::string> items) {
  bool all = true;
  for (const std::string& item : items) {
    auto eq = item.find('=');
    // Only the first '=' splits, so a value may contain more of them; an item that starts with '='
    // has no name and is refused.
    if (eq == std::string::npos || eq == 0) {
      Log::Warning(Cat("[BaseComponent] Bad setting override '", item, "'."));
      all = false;
      continue;
    }
    // &= still makes the call when all is already false, so one bad item does not stop the later
    // ones.
    all &= ApplySetting(std::string_view(item).substr(0, eq), std::string_view(item).substr(eq + 1));
  }
  return all;
}

bool BaseComponent::LoadSettingsFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error(Cat("[BaseComponent] Can not read settings file '", file.string(), "'."));
    return false;
  }
  // Parsing without exceptions gives a discarded value for malformed text, which the next test
  // catches.
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Cat("[BaseComponent] Bad settings file '", file.string(), "'."));
    return false;
  }
  bool all = true;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    std::string text;
    if (it->is_boolean()) {
      text = it->get<bool>() ? "true" : "false";
    } else if (it->is_number_integer()) {
      // Integers go on as text, so 2 for BuildMode selects Small and 1 for a switch means true.
      text = std::to_string(it->get<int64_t>());
    } else if (it->is_string()) {
      text = it->get<std::string>();
    } else {
      // Fractions, nulls, arrays and nested objects end up here.
      Log::Warning(Cat("[BaseComponent] Bad value for setting '", it.key(), "'."));
      all = false;
      continue;
    }
    all &= ApplySetting(it.key(), text);
  }
  return all;
}

}  // namespace pf
