#pragma once
// The sound settings for Lua: CS.SoundExtension with the sound service first (IsMuted, Mute,
// GetVolume, SetVolume, InitSoundSettings, StopMusic, PlayMusic, PlaySound, PlayUISound;
// the play calls answer the serial id or nil).
namespace pf {
class LuaState;
}

namespace hm {

class SoundLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the host makes (idempotent).
  static void Install();
};

}  // namespace hm
