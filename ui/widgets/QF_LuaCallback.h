#pragma once
// A Lua function registered with its argument array, as the QF_ widgets hold them. It is
// called in one of three shapes:
//   Call()          spread: fn(args[1], args[2], ...)
//   Call(value)     event-first: fn(value, args) with args as one sequence table
//   Package(value)  value first, then the arguments spread: fn(value, args[1], args[2], ...);
//                   the list goes straight onto the Lua stack (no native copy per call)
// Errors are logged. Release frees the function's handle (and those of the arguments) at once,
// rather than at a later collection.
#include <utility>

#include "platform/core/Log.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaValue.h"

namespace hm {

class QF_LuaCallback {
 public:
  QF_LuaCallback() = default;
  QF_LuaCallback(pf::LuaFunction fn, pf::LuaVarArgs args) : fn_(std::move(fn)), args_(std::move(args.values)) {}

  explicit operator bool() const { return fn_.valid(); }
  const pf::LuaFunction& function() const { return fn_; }
  const pf::LuaArray& args() const { return args_; }

  void Call() const {
    // Copies: the call may release or replace this callback.
    const pf::LuaFunction fn = fn_;
    if (fn) Report(fn.Call(args_));
  }
  template <typename V>
  void Call(const V& value) const {
    const pf::LuaFunction fn = fn_;
    const pf::LuaArray args = args_;
    if (fn) Report(fn.Invoke(value, args));
  }

  template <typename V>
  void Package(const V& value) const {
    lua_State* L = fn_.ref().state();
    if (!L || !fn_) return;
    if (!lua_checkstack(L, static_cast<int>(args_.size()) + 4)) {
      Report(pf::LuaResult::Failure("stack overflow"));
      return;
    }
    // Pushed before the call, so the call may release or replace this callback.
    fn_.Push(L);
    pf::LuaPush(L, value);
    for (const pf::LuaValue& a : args_) a.Push(L);
    Report(pf::LuaFunction::CallOnStack(L, static_cast<int>(args_.size()) + 1));
  }

  void Release() {
    fn_ = {};
    args_.clear();
  }

 private:
  static void Report(const pf::LuaResult& r) {
    if (r.failed()) pf::Log::Error(pf::Cat("[QF_LuaCallback] ", r.error, "\n", r.stackTrace));
  }

  pf::LuaFunction fn_;
  pf::LuaArray args_;
};

}  // namespace hm
