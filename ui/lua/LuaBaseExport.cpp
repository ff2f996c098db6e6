/*
 * Turns script paths into module names, hands out the Lua state and registers the component's
 * fields by name.
 */
#include "ui/lua/LuaBaseExport.h"

#include <algorithm>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Node.h"
#include "ui/lua/LuaHost.h"

namespace hm {

// For example, "UI\Bag\BagView.lua" becomes "UI/Bag/BagView.lua", then "UI.Bag.BagView.lua", then
// "UI.Bag.BagView".
std::string LuaBaseExport::Trim(std::string_view originPath) {
  std::string s(originPath);
  std::replace(s.begin(), s.end(), '\\', '/');
  std::replace(s.begin(), s.end(), '/', '.');
  for (size_t pos; (pos = s.find(".lua")) != std::string::npos;) s.erase(pos, 4);
  return s;
}

pf::LuaState* LuaBaseExport::LuaState() {
  // The host is checked on every call, so a cached pointer is dropped once the host is gone.
  if (!GameEntry::LuaComp()) return m_pLuaState = nullptr;
  if (!m_pLuaState) m_pLuaState = LuaHost::GetLuaState();
  return m_pLuaState;
}

void LuaBaseExport::Awake() {
  if (!GameEntry::LuaComp()) {
    // Destroys the whole node, not just this component; the state stays null.
    if (node()) pf::Destroy(node());
    return;
  }
  m_pLuaState = LuaHost::GetLuaState();
}

void LuaBaseExport::RegisterType() {
  pf::ComponentFields::Register<LuaBaseExport>("LuaBaseExport")
      .Field("m_bUseMVC", &LuaBaseExport::m_bUseMVC)
      .Field("m_kLuaView", &LuaBaseExport::m_kLuaView)
      .Field("m_kLuaModel", &LuaBaseExport::m_kLuaModel)
      .Field("m_kLuaCtrl", &LuaBaseExport::m_kLuaCtrl)
      .Field("m_b3DUI", &LuaBaseExport::m_b3DUI)
      .Field("m_bNestingView", &LuaBaseExport::m_bNestingView)
      .Field("m_k3DSceneAssetPathList", &LuaBaseExport::m_k3DSceneAssetPathList);
}

}  // namespace hm
