#pragma once
// Hands its node to the Lua unlock manager while the game function m_eSystemType is locked.
// At creation, when the function is locked (WidgetServices::IsSystemUnlock), it calls the
// manager's "Cs_RegisterLockFunc" with {function id, node}; when enabled it shows the node
// for an unlocked function and hides it for a locked one; at destruction it calls
// "Cs_UnregisterLockFunc" with the same arguments, registered or not. Without a running Lua
// (no manager) the calls are skipped.
#include "foundation/definition/FuncType.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {

class QF_SystemLocked : public pf::Component {
 public:
  pf::Ref<pf::Node> m_kNode;
  FuncType m_eSystemType = FuncType::BATTLE_REPORT;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool Unlocked() const;
  void CallManager(const char* function);
};

}  // namespace hm
