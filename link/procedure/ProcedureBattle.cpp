/*
 * On entry fires CloseMainMessage and stops the BGM sounds still playing, such as the map music
 * ProcedureGame starts. A missing event or sound service skips its step without stopping the
 * entry.
 */
#include "link/procedure/ProcedureBattle.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/SoundComponent.h"

namespace hm {

void ProcedureBattle::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  pf::Log::Debug("游戏战斗流程");
  procedureOwner = &owner;
  if (pf::EventComponent* bus = GameEntry::Event()) bus->Fire(this, CloseMainMessage::Create());
  if (pf::SoundComponent* sound = GameEntry::Sound()) {
    for (const auto& play : sound->Plays()) {
      if (play.SoundGroupName == "BGM" && !play.Stopped) sound->StopSound(play.SerialId);
    }
  }
}

}  // namespace hm
