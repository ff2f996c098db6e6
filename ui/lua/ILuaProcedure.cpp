/*
 * Wraps the table from Lua's GetInstance, reading the result before moving it out.
 */
#include "ui/lua/ILuaProcedure.h"

namespace hm {

ILuaProcedure ILuaProcedure::GetInstance(pf::LuaResult* result) const {
  pf::LuaResult r = CallMethod("GetInstance");
  ILuaProcedure out(r.First().AsTable());
  if (result) *result = std::move(r);
  return out;
}

}  // namespace hm
