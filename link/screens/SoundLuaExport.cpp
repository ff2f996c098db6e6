/*
 * Publishes the sound settings functions to Lua by wrapping them in lambdas that take the sound
 * component as a pointer. Install hands Register to the Lua host, which calls it with a state to
 * fill. The wrappers test the pointer before turning it into the reference that SoundExtension
 * expects.
 */
#include "link/screens/SoundLuaExport.h"

#include "link/screens/SoundExtension.h"
#include "platform/framework/SoundComponent.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"

namespace hm {

// With a null component IsMuted answers false, although an unknown group on a real component
// answers true. GetVolume answers 0 in both cases, and the play calls give nullopt.
void SoundLuaExport::Register(pf::LuaState& state) {
  using S = pf::SoundComponent;
  using X = SoundExtension;
  pf::LuaClass<S, pf::Component>(state, "pf.SoundComponent");
  pf::LuaClass<void>(state, "SoundExtension")
      .Function("IsMuted", [](S* s, const std::string& group) { return s && X::IsMuted(*s, group); })
      .Function("Mute",
                [](S* s, const std::string& group, bool mute) {
                  if (s) X::Mute(*s, group, mute);
                })
      .Function("GetVolume", [](S* s, const std::string& group) { return s ? X::GetVolume(*s, group) : 0.0f; })
      .Function("SetVolume",
                [](S* s, const std::string& group, float volume) {
                  if (s) X::SetVolume(*s, group, volume);
                })
      .Function("InitSoundSettings",
                [](S* s) {
                  if (s) X::InitSoundSettings(*s);
                })
      .Function("StopMusic",
                [](S* s) {
                  if (s) X::StopMusic(*s);
                })
      .Function("PlayMusic", [](S* s, int id) { return s ? X::PlayMusic(*s, id) : std::nullopt; })
      .Function("PlaySound", [](S* s, int id) { return s ? X::PlaySound(*s, id) : std::nullopt; })
      .Function("PlayUISound", [](S* s, int id) { return s ? X::PlayUISound(*s, id) : std::nullopt; });
}

void SoundLuaExport::Install() { LuaHost::AddExporter(&SoundLuaExport::Register); }

}  // namespace hm
