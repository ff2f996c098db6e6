/*
 * Opens the background and the update form on entry, remembers the update form's id and closes
 * that form on leave. The phase does not move on by itself: EnterLaunch has to be called from
 * outside, and it hands over to ProcedureLoading.
 */
#include "link/procedure/ProcedureUpdate.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/text/LogPersistent.h"
#include "link/procedure/ProcedureFlash.h"
#include "link/procedure/ProcedureHelper.h"
#include "link/procedure/ProcedureLoading.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/core/Log.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"

namespace hm {

void ProcedureUpdate::OnEnter(pf::ProcedureOwner& procedureOwner) {
  ProcedureBase::OnEnter(procedureOwner);
  pf::BaseComponent* base = GameEntry::Base();
  if (base != nullptr && base->NeedLog()) {
    const std::string& folder = ProcedureServices::Get().PersistentDataPath;
    if (!folder.empty()) LogPersistent::RegisterLogMsg(folder);
  }
  m_procedureOwner = &procedureOwner;
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) return;
  // std::any matches on the exact type, so the forms have to ask for a pf::ProcedureBase*.
  std::any self = static_cast<pf::ProcedureBase*>(this);
  ProcedureHelper::OpenBackgroundForm(self);
  loginUIFormId = ui->OpenUIForm(UpdateTipsAsset, "Default", self);
}

void ProcedureUpdate::OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) {
  if (loginUIFormId > 0) {
    pf::UIComponent* ui = GameEntry::UI();
    // A form that is still loading is not open yet but has to be closed too, or it could appear
    // over the next phase.
    if (ui != nullptr && (ui->HasUIForm(loginUIFormId) || ui->IsLoadingUIForm(loginUIFormId))) {
      ui->CloseUIForm(loginUIFormId);
    }
    loginUIFormId = 0;
  }
  ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void ProcedureUpdate::EnterLaunch() {
  // The pointer outlasts the phase, so a late or repeated call is refused here.
  if (m_procedureOwner == nullptr || m_procedureOwner->CurrentState() != this) {
    pf::Log::Warning("[ProcedureUpdate.EnterLaunch] Not the current phase.");
    return;
  }
  ChangeState<ProcedureLoading>(*m_procedureOwner);
}

}  // namespace hm
