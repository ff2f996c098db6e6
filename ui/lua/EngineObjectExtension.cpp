#include "ui/lua/EngineObjectExtension.h"


namespace hm {

bool EngineObjectExtension::IsNull(const pf::LuaValue& value) {
  return value.IsNil() || (value.IsUserdata() && value.AsObject() == nullptr);
}

}  // namespace hm
