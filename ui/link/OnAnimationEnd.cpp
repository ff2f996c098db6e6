/*
 * Sends the state's event name through OnAnimationStart::Broadcast on exit, so both hooks share
 * its empty-name check, Lua lookup and error logging.
 */
#include "ui/link/OnAnimationEnd.h"

#include "platform/assets/ComponentFields.h"
#include "ui/link/OnAnimationStart.h"

namespace hm {

void OnAnimationEnd::RegisterType() {
  pf::ComponentFields::Register<OnAnimationEnd>("OnAnimationEnd").Field("InvokeEventName", &OnAnimationEnd::InvokeEventName);
}

void OnAnimationEnd::OnStateExit(pf::Animator&, const pf::AnimatorStateInfo&, int) {
  OnAnimationStart::Broadcast(InvokeEventName);
}

}  // namespace hm
