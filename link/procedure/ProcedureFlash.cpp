/*
 * Starts the SDK and opens two forms on entry, then waits: nothing here moves on by time.
 * EnterLaunch has to be called to change to ProcedureUpdate, and leaving closes the splash but not
 * the background form.
 */
#include "link/procedure/ProcedureFlash.h"

#include "foundation/entry/GameEntry.h"
#include "link/procedure/ProcedureServices.h"
#include "link/procedure/ProcedureUpdate.h"
#include "platform/core/Log.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"

namespace hm {

void ProcedureFlash::OnEnter(pf::ProcedureOwner& procedureOwner) {
  ProcedureBase::OnEnter(procedureOwner);
  if (pf::BaseComponent* base = GameEntry::Base()) {
    ProcedureServices::Call(ProcedureServices::Get().StartSDK, base->SDKEnvType(), base->NeedLog());
  }
  m_procedureOwner = &procedureOwner;
  if (pf::UIComponent* ui = GameEntry::UI()) {
    // std::any gives its value back only for the exact stored type, so the pointer is stored as
    // the framework base and a form must ask for that type.
    std::any self = static_cast<pf::ProcedureBase*>(this);
    flashUI = ui->OpenUIForm(FlashUIAsset, "Default", self);
    loginUIFormId = ui->OpenUIForm(InitBGUIAsset, "Default", self);
  }
}

void ProcedureFlash::OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) {
  if (pf::UIComponent* ui = GameEntry::UI(); ui != nullptr && flashUI > 0) {
    // The splash may still be loading when the phase ends, and must be closed then too.
    if (ui->HasUIForm(flashUI) || ui->IsLoadingUIForm(flashUI)) ui->CloseUIForm(flashUI);
  }
  flashUI = 0;
  ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void ProcedureFlash::EnterLaunch() {
  // A late or repeated call must not change the phase from under another one.
  if (m_procedureOwner == nullptr || m_procedureOwner->CurrentState() != this) {
    pf::Log::Warning("[ProcedureFlash.EnterLaunch] Not the current phase.");
    return;
  }
  ChangeState<ProcedureUpdate>(*m_procedureOwner);
}

}  // namespace hm
