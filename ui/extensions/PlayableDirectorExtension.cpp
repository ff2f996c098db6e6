/*
 * Wraps a Lua function and its extra arguments into a listener on a timeline director's stopped
 * event. A null director or empty function registers nothing, and listeners added earlier stay.
 */
#include "ui/extensions/PlayableDirectorExtension.h"

#include <utility>

#include "platform/timeline/TimelineDirector.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void PlayableDirectorExtension::RegisterLuaStopped(pf::TimelineDirector* director, pf::LuaFunction luaFunc,
                                                   pf::LuaVarArgs args) {
  if (director == nullptr || !luaFunc) return;
  director->stopped.AddListener(CanvasExtensionUtility::Package<pf::TimelineDirector*>(std::move(luaFunc), std::move(args)));
}

}  // namespace hm
