#include "link/procedure/ProcedureInit.h"

#include "foundation/entry/GameEntry.h"
#include "platform/engine/LightmapSettings.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/core/Log.h"
#include "platform/framework/UIComponent.h"

namespace hm {

void ProcedureInit::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  procedureOwner = &owner;
  pf::Log::Debug("初始化流程");
  if (pf::UIComponent* ui = GameEntry::UI()) ui->OpenUIForm(HudAsset, "Default");
  // The headless scenes bake no lightmaps; the light probes are the only lighting state.
  pf::LightmapSettings::lightProbes.reset();
  ChangeState<ProcedureGame>(owner);
}

}  // namespace hm
