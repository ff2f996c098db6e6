/*
 * Runs the trial phase. Entering subscribes its events and starts the sub-scene and trial
 * services, updates pass the frame times on, and leaving stops the two services in reverse order.
 * Meanwhile a battle report request stores its data for the next phase and asks for a scene
 * change, and a boss jump moves the view and opens a Lua window.
 */
#include "link/procedure/ProcedureTrial.h"

#include <string>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/TrialMonsterConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"

namespace hm {

std::string ProcedureTrial::SceneName() const { return std::string(GameDef::Scene_Trial); }

// One table serves both directions, so an event added here is subscribed on entry and removed on
// leave without a second list to maintain.
void ProcedureTrial::Subscribe(bool on) {
  pf::EventComponent* bus = GameEntry::Event();
  if (bus == nullptr) return;
  struct Item {
    int id;
    pf::EventHandler handler;
  };
  const Item items[] = {
      {BattleReportPlayEventArgs::EventId, pf::EventHandler::Of<&ProcedureTrial::OnBattleReportPlay>(this)},
      {TrialJumpBossEventArgs::EventId, pf::EventHandler::Of<&ProcedureTrial::OnTrialJumpBoss>(this)},
      {TrialJumpTiledEventArgs::EventId, pf::EventHandler::Of<&ProcedureTrial::OnTrialJumpTiled>(this)},
  };
  for (const Item& item : items) {
    // Asking first makes repeated calls harmless: a second Subscribe(true) adds no duplicate, and
    // Subscribe(false) without a subscription does nothing.
    bool has = bus->Check(item.id, item.handler);
    if (on && !has) bus->Subscribe(item.id, item.handler);
    if (!on && has) bus->Unsubscribe(item.id, item.handler);
  }
}

void ProcedureTrial::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  procedureOwner = &owner;
  Subscribe(true);
  const auto& hooks = ProcedureServices::Get();
  ProcedureServices::Call(hooks.SubScenesInit);
  ProcedureServices::Call(hooks.TrialInit);
  if (pf::EventComponent* bus = GameEntry::Event()) bus->Fire(this, CloseMainMessage::Create());
}

void ProcedureTrial::OnUpdate(pf::ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
  ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
  ProcedureServices::Call(ProcedureServices::Get().TrialUpdate, elapseSeconds, realElapseSeconds);
}

void ProcedureTrial::OnLeave(pf::ProcedureOwner& owner, bool isShutdown) {
  // Events stop first, so that no replay or jump request is handled while the services behind it
  // are being taken down.
  Subscribe(false);
  const auto& hooks = ProcedureServices::Get();
  ProcedureServices::Call(hooks.TrialDispose);
  ProcedureServices::Call(hooks.SubScenesDispose);
  ProcedureBase::OnLeave(owner, isShutdown);
}

// Leaves the player id and the report in the machine's data store, which outlasts this phase, and
// then requests the battle scene. The phase change itself is made by the loading phase's handler
// for that event.
void ProcedureTrial::OnBattleReportPlay(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<BattleReportPlayEventArgs&>(args);
  if (procedureOwner != nullptr) {
    MainPlayer* player = MainPlayer::Instance();
    // The store is read back by type, so the int64_t has to match the reader's. Without a player
    // the id is 0.
    procedureOwner->SetData<int64_t>("playerId", player != nullptr ? player->id : 0);
    procedureOwner->SetData<std::string>("battle_report", e.Report());
  }
  if (pf::EventComponent* bus = GameEntry::Event()) {
    // The fifth argument names the phase to go back to, here the trial.
    bus->Fire(this, ShowLoadingSceneArgs::Create("battle", "battle", 0, 0, "trial", 0));
  }
}

void ProcedureTrial::OnTrialJumpBoss(void*, pf::BaseEventArgs&) {
  const auto& hooks = ProcedureServices::Get();
  // Tested here because the answer is needed; Call discards what a hook returns.
  if (!hooks.TrialGetBossTile) return;
  std::optional<TrialBossTile> tile = hooks.TrialGetBossTile();
  if (!tile) {
    pf::Log::Warning("[ProcedureTrial.OnTrialJumpBoss] The trial scene has no boss tile.");
    return;
  }
  ProcedureServices::Call(hooks.TrialLookAt, tile->position);
  // Stays 0 when the config component or the monster's row is missing; the window is opened all
  // the same.
  int team = 0;
  if (GameConfigComponent* cfg = GameEntry::GameCfg()) {
    if (const auto* row = cfg->GetConfig<TrialMonsterConfig>(tile->contentTypeId, "trial_monster")) team = row->team_id;
  }
  // The values stand in single quotes, so Lua receives strings, and a plain truth test there would
  // take '0' as true. With index 12, team 3, canGo true, content type 7 and ap 5, the arguments
  // after the window name are '12','3','1','7','1','5'.
  ProcedureServices::Call(hooks.DoString,
                          pf::Cat("UIManager:GetInstance():Push(UILayers.POPUP,'TrialMonsterUI','", tile->serialIndexID,
                                  "','", team, "','", tile->canGo ? 1 : 0, "','", tile->contentTypeId, "','", 1, "','",
                                  tile->ap, "')"));
  pf::Log::Info(pf::Cat("[Trial] 跳转到BOSS，canGo：", tile->canGo ? "True" : "False"));
}

void ProcedureTrial::OnTrialJumpTiled(void*, pf::BaseEventArgs&) {}

}  // namespace hm
