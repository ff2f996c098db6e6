#pragma once
// Volume and mute per sound group, kept in the settings service under "Setting.{group}Volume"
// and "Setting.{group}Muted" and applied when the launch phase begins.
#include <any>
#include <optional>
#include <string>

namespace pf {
class SoundComponent;
class Setting;
}  // namespace pf

namespace hm {

class SoundExtension {
 public:
  static constexpr float FadeVolumeDuration = 1.0f;
  static inline std::optional<int> s_MusicSerialId;

  // An empty or unknown group: a warning, nothing changes; IsMuted answers true, GetVolume 0.
  static bool IsMuted(pf::SoundComponent& soundComponent, const std::string& soundGroupName);
  static void Mute(pf::SoundComponent& soundComponent, const std::string& soundGroupName, bool mute);
  static float GetVolume(pf::SoundComponent& soundComponent, const std::string& soundGroupName);
  static void SetVolume(pf::SoundComponent& soundComponent, const std::string& soundGroupName, float volume);
  static void InitSoundSettings(pf::SoundComponent& soundComponent);
  static void StopMusic(pf::SoundComponent& soundComponent);

  // These play nothing: sounds go through the sound service by asset path and group.
  static std::optional<int> PlayMusic(pf::SoundComponent& soundComponent, int musicId, const std::any& userData = {});
  static std::optional<int> PlaySound(pf::SoundComponent& soundComponent, int soundId, const std::any& bindingEntity = {},
                                      const std::any& userData = {});
  static std::optional<int> PlayUISound(pf::SoundComponent& soundComponent, int uiSoundId,
                                        const std::any& userData = {});

  static std::string VolumeKey(const std::string& soundGroupName);
  static std::string MutedKey(const std::string& soundGroupName);

 private:
  static pf::Setting* Settings();
};

}  // namespace hm
