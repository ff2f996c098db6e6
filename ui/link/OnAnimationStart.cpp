/*
 * Carries an event name from an animator state into Lua. The engine callback only passes its field
 * on; the static Broadcast finds the Lua UI manager through GameEntry on each call and keeps no
 * state.
 */
#include "ui/link/OnAnimationStart.h"

#include "foundation/entry/GameEntry.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaStack.h"
#include "ui/lua/LuaHost.h"

namespace hm {

void OnAnimationStart::RegisterType() {
  pf::ComponentFields::Register<OnAnimationStart>("OnAnimationStart")
      .Field("InvokeEventName", &OnAnimationStart::InvokeEventName);
}

void OnAnimationStart::OnStateEnter(pf::Animator&, const pf::AnimatorStateInfo&, int) { Broadcast(InvokeEventName); }

void OnAnimationStart::Broadcast(const std::string& name) {
  if (name.empty()) return;
  LuaHost* host = GameEntry::LuaComp();
  if (!host) return;
  pf::LuaTable ui = host->LuaUIManager();
  pf::LuaFunction fn = ui.Field("Broadcast").AsFunction();
  // A missing host or Broadcast function drops the event without a log line; only a call that
  // fails is reported.
  if (!fn) return;
  pf::LuaResult r = fn.Invoke(ui, name);
  if (r.failed()) pf::Log::Error(pf::Cat("[OnAnimation] Broadcast ", name, " failed: ", r.error));
}

}  // namespace hm
