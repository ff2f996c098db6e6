/*
 * Adds Lua listeners to a video player's two events. Both registrations wrap the function and its
 * arguments in one shared callback object through WithArray, and both do nothing for a null player
 * or an empty function.
 */
#include "ui/extensions/VideoPlayerExtension.h"

#include <memory>
#include <utility>

#include "platform/engine/VideoPlayer.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace hm {
namespace {

std::function<void(pf::VideoPlayer*)> WithArray(pf::LuaFunction fn, pf::LuaVarArgs args) {
  // std::function needs a copyable target, so the callback sits behind a shared pointer: each copy
  // of the listener calls the same object, which lives until the last copy is gone.
  auto cb = std::make_shared<const QF_LuaCallback>(std::move(fn), std::move(args));
  return [cb](pf::VideoPlayer* player) { cb->Call(player); };
}

}  // namespace

void VideoPlayerExtension::RegisterLuaPrepareCompleted(pf::VideoPlayer* player, pf::LuaFunction luaFunc,
                                                       pf::LuaVarArgs args) {
  if (player != nullptr && luaFunc) player->prepareCompleted.AddListener(WithArray(std::move(luaFunc), std::move(args)));
}

void VideoPlayerExtension::RegisterLuaLoopPointReached(pf::VideoPlayer* player, pf::LuaFunction luaFunc,
                                                       pf::LuaVarArgs args) {
  if (player != nullptr && luaFunc) player->loopPointReached.AddListener(WithArray(std::move(luaFunc), std::move(args)));
}

}  // namespace hm
