#pragma once
// Lua listeners added to a video player's prepared and end-of-clip events. Unlike every other
// registration, Lua receives two values: the player and the whole argument array as one table.
#include "platform/lua/LuaStack.h"

namespace pf {
class VideoPlayer;
}

namespace hm {

class VideoPlayerExtension {
 public:
  static void RegisterLuaPrepareCompleted(pf::VideoPlayer* player, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
  static void RegisterLuaLoopPointReached(pf::VideoPlayer* player, pf::LuaFunction luaFunc, pf::LuaVarArgs args);
};

}  // namespace hm
