#pragma once
// The outcome of running Lua from native code: not run (no state, no code, no function),
// run with its results, or failed with the Lua error text and stack trace.
#include <string>
#include <vector>

#include "platform/lua/LuaValue.h"

namespace pf {

struct LuaResult {
  enum class Status { NotRun, Ok, Error };

  Status status = Status::NotRun;
  std::vector<LuaValue> values;
  std::string error;
  std::string stackTrace;

  bool ran() const { return status != Status::NotRun; }
  bool ok() const { return status == Status::Ok; }
  bool failed() const { return status == Status::Error; }
  // The first result, nil when there is none.
  LuaValue First() const { return values.empty() ? LuaValue() : values.front(); }

  static LuaResult Failure(std::string message) {
    LuaResult r;
    r.status = Status::Error;
    r.error = std::move(message);
    return r;
  }
};

}  // namespace pf
