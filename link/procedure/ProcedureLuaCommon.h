#pragma once
// A phase driven from Lua: phase changes by name and the phase data store. On entering it
// hands itself to the Lua phase manager (LuaChangeState with "Battle"); an engine object, so a
// Lua handle to it reads null once the phase machine that owns it is gone.
#include <cstdint>
#include <string>

#include "link/procedure/ProcedureBase.h"
#include "platform/core/Object.h"

namespace hm {

class ProcedureLuaCommon : public ProcedureBase, public pf::Object {
 public:
  ProcedureLuaCommon() : pf::Object("ProcedureLuaCommon") {}

  const char* Name() const override { return "ProcedureLuaCommon"; }

  // "Init", "Game" or "SeasonScene", "Battle"; any other name changes nothing.
  void ChangeState(const std::string& name);
  void SetString(const std::string& key, const std::string& value);
  void SetLong(const std::string& key, int64_t value);
  void SetInt(const std::string& key, int32_t value);
  void SetBoolean(const std::string& key, bool value);
  // "" when nothing is stored under the key.
  std::string GetString(const std::string& key) const;
  // The stored value; the type's zero when none of that type is stored.
  int64_t GetLong(const std::string& key) const;
  int32_t GetInt(const std::string& key) const;
  bool GetBoolean(const std::string& key) const;

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;

 private:
  pf::ProcedureOwner* procedureOwner = nullptr;
};

}  // namespace hm
