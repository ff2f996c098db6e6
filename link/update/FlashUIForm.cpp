/*
 * Shows the splash and starts a timer on opening that moves the splash phase on to launch. OnInit
 * looks up the phase that the timer callback later calls, so it has to run before OnOpen.
 */
#include "link/update/FlashUIForm.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/time/Timer.h"
#include "foundation/time/TimerComponent.h"
#include "link/procedure/ProcedureFlash.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/framework/ProcedureComponent.h"

namespace hm {

FlashUIForm::~FlashUIForm() {
  // Without this, a form destroyed early would still trigger EnterLaunch when its time ran out.
  if (m_kTimer) m_kTimer->Cancel();
}

void FlashUIForm::RegisterType() {
  pf::ComponentFields::Register<FlashUIForm>("FlashUIForm").Field("animationtime", &FlashUIForm::animationtime);
}

void FlashUIForm::OnInit(const std::any& userData) {
  pf::UIFormLogic::OnInit(userData);
  m_kCanvas = node()->Find("Canvas");
  flashimage = node()->Find("Canvas/flashimage");
  if (!flashimage) flashimage = node()->Find("flashimage");
  if (pf::ProcedureComponent* procedure = GameEntry::Procedure()) pgflash = procedure->GetProcedure<ProcedureFlash>();
}

void FlashUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  TimerComponent* timers = GameEntry::Timer();
  if (timers == nullptr) {
    pf::Log::Error("[FlashUIForm.OnOpen] No timer service; the splash cannot end.");
    return;
  }
  // The callback captures a copy of the phase pointer rather than the form, so it touches no
  // member of the form when it fires.
  ProcedureFlash* flash = pgflash;
  m_kTimer = timers->Register(animationtime, [flash] {
    if (flash != nullptr) flash->EnterLaunch();
  }, [](float) {}, false, false, nullptr);
}

}  // namespace hm
