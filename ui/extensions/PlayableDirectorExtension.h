#pragma once
// A Lua listener added to a timeline director's stop; Lua receives (director, args...).
#include "platform/lua/LuaStack.h"

namespace pf {
class TimelineDirector;
}

namespace hm {

class PlayableDirectorExtension {
 public:
  static void RegisterLuaStopped(pf::TimelineDirector* director, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm
