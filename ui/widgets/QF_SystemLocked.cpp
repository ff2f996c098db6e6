/*
 * Ties a node's visibility to the lock state of a game function and reports the node to a Lua
 * manager. Awake settles which node is meant and registers it if locked, OnEnable checks the lock
 * state afresh, and OnDestroy unregisters. Both reports go through CallManager, which fetches the
 * manager anew each time.
 */
#include "ui/widgets/QF_SystemLocked.h"

#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStack.h"
#include "ui/helper/UIHelper.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/WidgetServices.h"

namespace hm {

bool QF_SystemLocked::Unlocked() const { return WidgetServices::IsSystemUnlock(static_cast<int>(m_eSystemType)); }

void QF_SystemLocked::CallManager(const char* function) {
  LuaHost* host = GameEntry::LuaComp();
  pf::LuaState* state = LuaHost::GetLuaState();
  if (!host || !state) return;
  pf::LuaResult r = host->DoString("return FuncUnlockManager:GetInstance()", "chunkName");
  if (r.failed()) pf::Log::Error(pf::Cat("[QF_SystemLocked] chunkName: ", r.error));
  // Also ends the call after a failed chunk that returned nothing; below, the first value is used
  // as the manager table.
  if (r.values.empty() || r.First().IsNil()) return;
  lua_State* L = state->L();
  // The node becomes a LuaValue by way of the Lua stack; the pop balances the push.
  pf::LuaStack<pf::Node*>::Push(L, m_kNode.Get());
  pf::LuaValue nodeValue = pf::LuaValue::FromStack(L, -1);
  lua_pop(L, 1);
  pf::LuaResult call = host->CallLuaFunction(r.First().AsTable(), function,
                                             {pf::LuaValue(static_cast<int>(m_eSystemType)), nodeValue});
  if (call.failed()) pf::Log::Error(pf::Cat("[QF_SystemLocked] ", function, ": ", call.error));
}

void QF_SystemLocked::Awake() {
  // Must precede CallManager, which passes m_kNode on.
  if (!m_kNode) m_kNode = node();
  if (Unlocked()) return;
  CallManager("Cs_RegisterLockFunc");
}

void QF_SystemLocked::OnEnable() { UIHelper::SetActive(m_kNode.Get(), Unlocked()); }

void QF_SystemLocked::OnDestroy() { CallManager("Cs_UnregisterLockFunc"); }

}  // namespace hm
