/*
 * Reads and changes volume and mute of sound groups, and keeps both in the settings service. Mute
 * and SetVolume resolve the group, change it, then store and save the value; InitSoundSettings
 * goes the other way and applies stored values to the live groups. Both directions build their
 * keys with VolumeKey and MutedKey, so a changed key format would orphan values already stored.
 */
#include "link/screens/SoundExtension.h"

#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/framework/SettingComponent.h"
#include "platform/framework/SoundComponent.h"

namespace hm {
namespace {

// Resolves a name to its group and logs why it could not; callers must handle the null.
pf::SoundGroup* Group(pf::SoundComponent& sound, const std::string& name) {
  if (name.empty()) {
    pf::Log::Warning("Sound group is invalid.");
    return nullptr;
  }
  pf::SoundGroup* group = sound.GetSoundGroup(name);
  if (group == nullptr) pf::Log::Warning(pf::Cat("Sound group '", name, "' is invalid."));
  return group;
}

}  // namespace

pf::Setting* SoundExtension::Settings() { return GameEntry::Setting(); }

std::string SoundExtension::VolumeKey(const std::string& soundGroupName) {
  return pf::Cat("Setting.", soundGroupName, "Volume");
}

std::string SoundExtension::MutedKey(const std::string& soundGroupName) {
  return pf::Cat("Setting.", soundGroupName, "Muted");
}

bool SoundExtension::IsMuted(pf::SoundComponent& soundComponent, const std::string& soundGroupName) {
  pf::SoundGroup* group = Group(soundComponent, soundGroupName);
  return group == nullptr || group->Mute();
}

void SoundExtension::Mute(pf::SoundComponent& soundComponent, const std::string& soundGroupName, bool mute) {
  pf::SoundGroup* group = Group(soundComponent, soundGroupName);
  if (group == nullptr) return;
  group->SetMute(mute);
  // Without a settings service the live group still changes, but nothing is stored.
  if (pf::Setting* setting = Settings()) {
    setting->SetBool(MutedKey(soundGroupName), mute);
    setting->Save();
  }
}

float SoundExtension::GetVolume(pf::SoundComponent& soundComponent, const std::string& soundGroupName) {
  pf::SoundGroup* group = Group(soundComponent, soundGroupName);
  return group == nullptr ? 0.0f : group->Volume();
}

void SoundExtension::SetVolume(pf::SoundComponent& soundComponent, const std::string& soundGroupName, float volume) {
  pf::SoundGroup* group = Group(soundComponent, soundGroupName);
  if (group == nullptr) return;
  group->SetVolume(volume);
  if (pf::Setting* setting = Settings()) {
    // Stores the volume read back from the group, not the argument, so the setting matches what
    // the group accepted.
    setting->SetFloat(VolumeKey(soundGroupName), group->Volume());
    setting->Save();
  }
}

void SoundExtension::InitSoundSettings(pf::SoundComponent& soundComponent) {
  pf::Setting* setting = Settings();
  if (setting == nullptr) return;
  for (pf::SoundGroup* group : soundComponent.GetAllSoundGroups()) {
    const std::string volumeKey = VolumeKey(group->Name());
    // A group with no stored entry is left as it is. Volume and mute are looked up separately, so
    // either may be present alone.
    if (setting->HasSetting(volumeKey)) group->SetVolume(setting->GetFloat(volumeKey, group->Volume()));
    const std::string mutedKey = MutedKey(group->Name());
    if (setting->HasSetting(mutedKey)) group->SetMute(setting->GetBool(mutedKey, group->Mute()));
  }
}

void SoundExtension::StopMusic(pf::SoundComponent& soundComponent) {
  if (!s_MusicSerialId) return;
  // The stand-in sound service stops at once; nothing audible needs the fade.
  soundComponent.StopSound(*s_MusicSerialId);
  // Forgetting the id makes a second call return early instead of stopping the same sound again.
  s_MusicSerialId.reset();
}

std::optional<int> SoundExtension::PlayMusic(pf::SoundComponent&, int, const std::any&) { return std::nullopt; }

std::optional<int> SoundExtension::PlaySound(pf::SoundComponent&, int, const std::any&, const std::any&) {
  return std::nullopt;
}

std::optional<int> SoundExtension::PlayUISound(pf::SoundComponent&, int, const std::any&) { return std::nullopt; }

}  // namespace hm
