#pragma once
// Native view of the Lua procedure manager (the Lua global "ProcedureManager"): each
// operation calls the Lua function of the same name as a method of the table. A missing
// function fails the call with "no such function <name>".
#include <string>
#include <string_view>

#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaTable.h"

namespace hm {

class ILuaProcedure {
 public:
  ILuaProcedure() = default;
  explicit ILuaProcedure(pf::LuaTable table) : m_kTable(std::move(table)) {}

  bool valid() const { return m_kTable.valid(); }
  explicit operator bool() const { return valid(); }
  const pf::LuaTable& table() const { return m_kTable; }

  // The instance the table's GetInstance returns (empty when it returns no table).
  ILuaProcedure GetInstance(pf::LuaResult* result = nullptr) const;
  pf::LuaResult OnInit() const { return CallMethod("OnInit"); }
  pf::LuaResult OnEnter() const { return CallMethod("OnEnter"); }
  pf::LuaResult OnUpdate() const { return CallMethod("OnUpdate"); }
  pf::LuaResult OnLeave() const { return CallMethod("OnLeave"); }
  pf::LuaResult ReceivePacket(const std::string& pack) const { return CallMethod("ReceivePacket", pack); }
  // commonProcedure goes to Lua through its LuaStack trait (a pf::Object type as userdata).
  template <typename P>
  pf::LuaResult ChangeState(const std::string& procedure, P* commonProcedure) const {
    return CallMethod("ChangeState", procedure, commonProcedure);
  }
  pf::LuaResult ChangeState(const std::string& procedure, int sceneId, const std::string& whoEnter,
                            int tileId) const {
    return CallMethod("ChangeState", procedure, sceneId, whoEnter, tileId);
  }

 private:
  template <typename... Args>
  pf::LuaResult CallMethod(std::string_view name, Args&&... args) const {
    pf::LuaFunction fn = m_kTable.Field(name).AsFunction();
    if (!fn) return pf::LuaResult::Failure("no such function " + std::string(name));
    return fn.Invoke(m_kTable, std::forward<Args>(args)...);
  }

  pf::LuaTable m_kTable;
};

}  // namespace hm
