#include "link/procedure/ProcedureInit.h"

#include "foundation/entry/GameEntry.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/core/Log.h"
#include "platform/framework/UIComponent.h"

namespace hm {

void ProcedureInit::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  procedureOwner = &owner;
  pf::Log::Debug("初始化流程");
  if (pf::UIComponent* ui = GameEntry::UI()) ui->OpenUIForm(HudAsset, "Default");
  // Nothing is baked into the headless scenes: no light probes or lightmaps to clear.
  ChangeState<ProcedureGame>(owner);
}

}  // namespace hm
