#pragma once
// The framework's base service: frame rate, game speed, run in background, never sleep, and
// the six settings the game adds. The settings are fixed before the run starts, from a JSON
// settings file and "Name=Value" overrides (command line); nothing changes them afterwards.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/framework/AssetLoader.h"
#include "platform/framework/FrameworkComponent.h"

namespace pf {

enum class Build_Mode : int { Big = 0, Middle = 1, Small = 2, LocalFull = 3 };
enum class SDKEnvironmentType : int { Development = 0, Release = 1, Formal = 2 };
enum class LuaFileLoadType : int { LoadFromEditor = 0, LoadFromAddressable = 1 };

class BaseComponent : public FrameworkComponent {
 public:
  BaseComponent() { RegisterAs(this); }

  bool NeedLog() const { return m_NeedLog; }
  Build_Mode BuildMode() const { return mBuildMode; }
  bool OnlineDB() const { return m_OnlineDB; }
  bool NeedGM() const { return m_NeedGM; }
  SDKEnvironmentType SDKEnvType() const { return m_SDKEnvType; }
  pf::LuaFileLoadType LuaFileLoadType() const { return m_LuaLoadType; }
  pf::LuaFileLoadType LuaLoadType() const { return m_LuaLoadType; }

  int FrameRate() const { return m_iFrameRate; }
  void SetFrameRate(int frameRate);
  float GameSpeed() const { return m_fGameSpeed; }
  // Sets the world clock's time scale; negative values become 0.
  void SetGameSpeed(float speed);
  bool IsGamePaused() const { return m_fGameSpeed <= 0; }
  void PauseGame();
  void ResumeGame();
  bool RunInBackground() const { return m_bRunInBackground; }
  void SetRunInBackground(bool value) { m_bRunInBackground = value; }
  bool NeverSleep() const { return m_bNeverSleep; }
  void SetNeverSleep(bool value) { m_bNeverSleep = value; }

  // Reads {"NeedLog": true, "BuildMode": "Small" or 2, ...}. Unknown keys and bad values are
  // logged and skipped. Refused once the component has started. A missing file is an error.
  bool LoadSettingsFile(const std::filesystem::path& file);
  // Applies "Name=Value" items (e.g. "NeedGM=false", "BuildMode=LocalFull"); the same rules.
  bool ApplyOverrides(std::span<const std::string> items);
  bool ApplySetting(std::string_view name, std::string_view value);

  // The loader the entity, UI and scene services use (the resource-manager slot).
  AssetLoader& GetAssetLoader() const { return *m_kAssetLoader; }
  void SetAssetLoader(std::shared_ptr<AssetLoader> loader);

  void Awake() override;

 private:
  std::shared_ptr<AssetLoader> m_kAssetLoader = std::make_shared<AssetLoader>();
  bool m_NeedLog = true;
  Build_Mode mBuildMode = Build_Mode::Small;
  bool m_OnlineDB = true;
  bool m_NeedGM = true;
  SDKEnvironmentType m_SDKEnvType = SDKEnvironmentType::Release;
  pf::LuaFileLoadType m_LuaLoadType = pf::LuaFileLoadType::LoadFromEditor;

  int m_iFrameRate = 30;
  float m_fGameSpeed = 1.0f;
  float m_fGameSpeedBeforePause = 1.0f;
  bool m_bRunInBackground = true;
  bool m_bNeverSleep = true;
};

}  // namespace pf
