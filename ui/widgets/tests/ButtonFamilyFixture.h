#pragma once
// The canvas fixture with the widget types, a Lua state of its own for the callbacks, and the
// sound service in the slot of GameEntry with the "SFX" group.
#include <gtest/gtest.h>

#include <string>

#include "foundation/entry/GameEntry.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/core/Log.h"
#include "platform/framework/SoundComponent.h"
#include "platform/lua/LuaState.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {

class ButtonFamilyFixture : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
    soundNode = pf::Node::Create("Sound");
    sound = soundNode->AddComponent<pf::SoundComponent>();
    sound->AddSoundGroup("SFX");
    const pf::LogLevel level = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    GameEntry::InitBuiltinComponents();  // only the sound service is there
    pf::Log::SetConsoleLevel(level);
    s_sound = sound;
    Run("calls = {}");
    lua_register(lua.L(), "plays", [](lua_State* L) {
      lua_pushinteger(L, s_sound ? static_cast<lua_Integer>(s_sound->Plays().size()) : -1);
      return 1;
    });
  }
  void TearDown() override {
    s_sound = nullptr;
    pf::DestroyImmediate(soundNode);
    CanvasFixture::TearDown();
  }

  std::string Run(const std::string& code) {
    pf::LuaResult r = lua.DoString(code, "t");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }
  // A function that appends `name` and its arguments (joined by ",") to `calls`.
  pf::LuaFunction Recorder(const std::string& name) {
    pf::LuaResult r = lua.DoString("return function(...) local v = {'" + name +
                                       "'} for i = 1, select('#', ...) do v[#v + 1] = tostring((select(i, ...))) end "
                                       "calls[#calls + 1] = table.concat(v, ',') end",
                                   "t");
    return pf::LuaFunction(r.First());
  }
  std::string Calls() { return Run("return table.concat(calls, ' ')"); }
  int CallCount() { return std::stoi(Run("return #calls")); }
  void ClearCalls() { Run("calls = {}"); }

  static inline pf::SoundComponent* s_sound = nullptr;
  pf::LuaState lua;
  pf::Node* soundNode = nullptr;
  pf::SoundComponent* sound = nullptr;
};

}  // namespace hm
