#pragma once
// A Lua coroutine as a frame-stepped routine: resumed once a frame (the first time when the
// routine host first steps it) until it returns, fails (logged) or its Lua state is gone. A
// Lua function is first wrapped into a new coroutine.
#include "platform/framework/Routine.h"
#include "platform/lua/LuaValue.h"

namespace hm {

class LuaRoutine {
 public:
  static pf::Routine Run(pf::LuaValue coroutine);
  // Resumes once; false when the coroutine has ended (or cannot run).
  static bool Resume(const pf::LuaValue& coroutine);
  // The coroutine a routine runs: a coroutine as it is, a function wrapped; nil otherwise.
  static pf::LuaValue CoroutineOf(const pf::LuaValue& value);
};

}  // namespace hm
