#pragma once
// A named sound group with its volume and mute switch.
#include <string>
#include <utility>

namespace pf {

class SoundGroup {
 public:
  explicit SoundGroup(std::string name) : m_kName(std::move(name)) {}
  const std::string& Name() const { return m_kName; }
  float Volume() const { return m_fVolume; }
  void SetVolume(float volume) { m_fVolume = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
  bool Mute() const { return m_bMute; }
  void SetMute(bool mute) { m_bMute = mute; }

 private:
  std::string m_kName;
  float m_fVolume = 1;
  bool m_bMute = false;
};

}  // namespace pf
