#pragma once
// IsNull for Lua: a destroyed engine object, or a record handle whose record is gone, still
// looks non-nil in Lua.
#include "platform/core/Ref.h"
#include "platform/lua/LuaValue.h"

namespace hm {

class EngineObjectExtension {
 public:
  // True for nil, for a userdata whose object is destroyed and for a record handle whose
  // record is gone.
  static bool IsNull(const pf::LuaValue& value);
  template <typename T>
  static bool IsNull(const pf::Ref<T>& object) {
    return !object;
  }
};

}  // namespace hm
