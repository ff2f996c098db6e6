/*
 * Binds the Lua-driven phase and the return to login into a Lua state; Install hands Register to
 * the Lua host.
 */
#include "link/procedure/ProcedureLuaExport.h"

#include "foundation/utility/UT_Helper.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"

namespace hm {

void ProcedureLuaExport::Register(pf::LuaState& state) {
  using P = ProcedureLuaCommon;
  // The integer widths stay apart for Lua too: a value written with SetLong has to be read with
  // GetLong, because GetInt looks for a stored int32_t.
  pf::LuaClass<P, pf::Object>(state, "ProcedureLuaCommon")
      .Method("ChangeState", &P::ChangeState)
      .Method("SetString", &P::SetString)
      .Method("SetLong", &P::SetLong)
      .Method("SetInt", &P::SetInt)
      .Method("SetBoolean", &P::SetBoolean)
      .Method("GetString", &P::GetString)
      .Method("GetLong", &P::GetLong)
      .Method("GetInt", &P::GetInt)
      .Method("GetBoolean", &P::GetBoolean);
  // The teardown back to login, the same function the native callers use.
  pf::LuaClass<void>(state, "UT_Helper").Function("BackToLogin", [] { UT_Helper::BackToLogin(); });
}

void ProcedureLuaExport::Install() { LuaHost::AddExporter(&ProcedureLuaExport::Register); }

}  // namespace hm
