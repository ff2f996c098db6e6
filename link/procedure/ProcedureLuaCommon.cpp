/*
 * Lets Lua steer the phase machine. Entering hands this object to the Lua side, which can then ask
 * for a phase by name and read or write the machine's data store. Setters and getters go through
 * the owner pointer that OnEnter keeps, so before the first entry a write is dropped and a read
 * gives the type's zero value.
 */
#include "link/procedure/ProcedureLuaCommon.h"

#include <any>
#include <vector>

#include "link/procedure/ProcedureBattle.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureInit.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/core/Log.h"

namespace hm {
namespace {
// Returns a copy. A missing owner and a missing key both give T{}, which a caller cannot tell from
// a stored 0, false or empty string.
template <typename T>
T Read(pf::ProcedureOwner* owner, const std::string& key) {
  if (owner == nullptr) return T{};
  const T* v = owner->GetData<T>(key);
  return v != nullptr ? *v : T{};
}
}  // namespace

void ProcedureLuaCommon::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  pf::Log::Debug("LUA 通用流程控制");
  procedureOwner = &owner;
  // std::any matches on the exact type, so the receiver has to ask for a ProcedureLuaCommon* and
  // not for one of its bases.
  ProcedureServices::Call(ProcedureServices::Get().LuaChangeState, std::string("Battle"),
                          std::vector<std::any>{static_cast<ProcedureLuaCommon*>(this)});
}

void ProcedureLuaCommon::ChangeState(const std::string& name) {
  // The owner pointer is not cleared on leave, so Lua may still call after the phase has ended;
  // the comparison keeps such a call from moving the machine out of another phase.
  if (procedureOwner == nullptr || procedureOwner->CurrentState() != this) {
    pf::Log::Warning("[ProcedureLuaCommon.ChangeState] Not the current phase.");
    return;
  }
  if (name == "Init") {
    procedureOwner->ChangeState<ProcedureInit>();
  } else if (name == "Game" || name == "SeasonScene") {
    procedureOwner->ChangeState<ProcedureGame>();
  } else if (name == "Battle") {
    procedureOwner->ChangeState<ProcedureBattle>();
  }
}

void ProcedureLuaCommon::SetString(const std::string& key, const std::string& value) {
  pf::Log::Debug("key:" + key + "  value:" + value);
  if (procedureOwner != nullptr) procedureOwner->SetData<std::string>(key, value);
}
void ProcedureLuaCommon::SetLong(const std::string& key, int64_t value) {
  if (procedureOwner != nullptr) procedureOwner->SetData<int64_t>(key, value);
}
void ProcedureLuaCommon::SetInt(const std::string& key, int32_t value) {
  if (procedureOwner != nullptr) procedureOwner->SetData<int32_t>(key, value);
}
void ProcedureLuaCommon::SetBoolean(const std::string& key, bool value) {
  if (procedureOwner != nullptr) procedureOwner->SetData<bool>(key, value);
}
std::string ProcedureLuaCommon::GetString(const std::string& key) const { return Read<std::string>(procedureOwner, key); }
int64_t ProcedureLuaCommon::GetLong(const std::string& key) const { return Read<int64_t>(procedureOwner, key); }
int32_t ProcedureLuaCommon::GetInt(const std::string& key) const { return Read<int32_t>(procedureOwner, key); }
bool ProcedureLuaCommon::GetBoolean(const std::string& key) const { return Read<bool>(procedureOwner, key); }

}  // namespace hm
