#pragma once
// The sound service: named groups with volume and mute. Nothing is audible here; every play
// is recorded (asset, group, the group's volume and mute at that moment) for tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/SoundGroup.h"

namespace pf {

class SoundComponent : public FrameworkComponent {
 public:
  struct PlayRecord {
    int SerialId;
    std::string SoundAssetName;
    std::string SoundGroupName;
    float Volume;
    bool Mute;
    bool Stopped;
  };

  SoundComponent() { RegisterAs(this); }

  bool AddSoundGroup(std::string_view name);
  bool HasSoundGroup(std::string_view name) const;
  SoundGroup* GetSoundGroup(std::string_view name) const;
  std::vector<SoundGroup*> GetAllSoundGroups() const;

  // Returns the play's serial id (from 1), or 0 (logged) for a bad asset or unknown group.
  int PlaySound(std::string_view soundAssetName, std::string_view soundGroupName);
  bool StopSound(int serialId);
  void StopAllLoadedSounds();

  const std::vector<PlayRecord>& Plays() const { return m_Plays; }
  void ClearPlays() { m_Plays.clear(); }

 private:
  std::vector<std::unique_ptr<SoundGroup>> m_Groups;
  std::vector<PlayRecord> m_Plays;
  int m_iSerial = 0;
};

}  // namespace pf
