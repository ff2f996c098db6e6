/*
 * Keeps sound groups under unique, non-empty names and turns each accepted play into a record with
 * its own serial id. PlaySound looks the group up by name and copies its settings into the record;
 * the stop calls then just mark records, which stay in the list.
 */
#include "platform/framework/SoundComponent.h"

#include "platform/core/Log.h"

namespace pf {

bool SoundComponent::AddSoundGroup(std::string_view name) {
  if (name.empty() || HasSoundGroup(name)) return false;
  m_Groups.push_back(std::make_unique<SoundGroup>(std::string(name)));
  return true;
}

bool SoundComponent::HasSoundGroup(std::string_view name) const { return GetSoundGroup(name) != nullptr; }

SoundGroup* SoundComponent::GetSoundGroup(std::string_view name) const {
  for (auto& g : m_Groups) {
    if (g->Name() == name) return g.get();
  }
  return nullptr;
}

std::vector<SoundGroup*> SoundComponent::GetAllSoundGroups() const {
  std::vector<SoundGroup*> out;
  for (auto& g : m_Groups) out.push_back(g.get());
  return out;
}

int SoundComponent::PlaySound(std::string_view soundAssetName, std::string_view soundGroupName) {
  if (soundAssetName.empty()) {
    Log::Error("Sound asset name is invalid.");
    return 0;
  }
  SoundGroup* group = GetSoundGroup(soundGroupName);
  if (group == nullptr) {
    Log::Error(Cat("Sound group '", soundGroupName, "' is not exist."));
    return 0;
  }
  // Taken after both checks, so a refused call uses up no id; ClearPlays does not reset the
  // counter.
  const int serial = ++m_iSerial;
  m_Plays.push_back(PlayRecord{serial, std::string(soundAssetName), group->Name(), group->Volume(),
                               group->Mute(), false});
  return serial;
}

// True just for the call that stops the play; a repeated or unknown id gives false.
bool SoundComponent::StopSound(int serialId) {
  for (auto& p : m_Plays) {
    if (p.SerialId == serialId && !p.Stopped) return p.Stopped = true;
  }
  return false;
}

void SoundComponent::StopAllLoadedSounds() {
  for (auto& p : m_Plays) p.Stopped = true;
}

}  // namespace pf
