#pragma once
// Root component of a Lua-driven screen template: its script paths and kind. A screen cannot
// live without Lua: created while GameEntry has no Lua host, it destroys its own node.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/lua/LuaTable.h"

namespace pf {
class LuaState;
}

namespace hm {

class LuaBaseExport : public pf::Component {
 public:
  bool m_bUseMVC = false;
  std::string m_kLuaView;
  std::string m_kLuaModel;
  std::string m_kLuaCtrl;
  bool m_b3DUI = false;
  bool m_bNestingView = false;
  std::vector<std::string> m_k3DSceneAssetPathList;

  // The script paths as module names.
  std::string LuaView() const { return Trim(m_kLuaView); }
  std::string LuaModel() const { return Trim(m_kLuaModel); }
  std::string LuaCtrl() const { return Trim(m_kLuaCtrl); }
  // "\" -> "/", then "/" -> ".", then every ".lua" removed.
  static std::string Trim(std::string_view originPath);

  virtual void Push(const pf::LuaTable& self) { (void)self; }
  virtual void Pop(const pf::LuaTable& self) { (void)self; }

  // The Lua state, cached while the host exists.
  pf::LuaState* LuaState();

  void Awake() override;
  void OnDestroy() override { m_pLuaState = nullptr; }

  static void RegisterType();

 protected:
  pf::LuaState* m_pLuaState = nullptr;
};

}  // namespace hm
