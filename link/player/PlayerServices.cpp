#include "link/player/PlayerServices.h"

#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/time/TimeComponent.h"
#include "platform/framework/EventComponent.h"

namespace hm {

namespace {

PlayerServices::Hooks& Slot() {
  static PlayerServices::Hooks hooks;
  return hooks;
}

}  // namespace

void PlayerServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const PlayerServices::Hooks& PlayerServices::Get() { return Slot(); }

pf::EventBus* PlayerServices::Bus() {
  if (Slot().Bus != nullptr) return Slot().Bus;
  return GameEntry::Event();
}

int64_t PlayerServices::ServerSeconds() {
  if (Slot().GetServerSeconds) return Slot().GetServerSeconds();
  if (TimeComponent* time = GameEntry::TimeComp()) return time->GetServerUnix();
  return 0;
}

int64_t PlayerServices::JoinServerTime() {
  if (Slot().GetJoinServerTime) return Slot().GetJoinServerTime();
  if (TimeComponent* time = GameEntry::TimeComp()) return time->GetJoinServerTime();
  return 0;
}

std::optional<PlayerServices::Json> PlayerServices::DoString(const std::string& code) {
  if (!Slot().DoString) return std::nullopt;
  return Slot().DoString(code, "chunkName");
}

const NoviceBuffConfig* PlayerServices::NoviceBuff(int id) {
  if (Slot().GetNoviceBuff) return Slot().GetNoviceBuff(id);
  if (GameConfigComponent* tables = GameEntry::GameCfg()) return tables->GetConfig<NoviceBuffConfig>(id);
  return nullptr;
}

const Parameter* PlayerServices::GetParameter(std::string_view name) {
  if (Slot().GetParameter) return Slot().GetParameter(name);
  if (GameConfigComponent* tables = GameEntry::GameCfg()) return tables->GetParameterConfig(name);
  return nullptr;
}

const BuildingsConfig* PlayerServices::Building(int id) {
  if (Slot().GetBuilding) return Slot().GetBuilding(id);
  if (GameConfigComponent* tables = GameEntry::GameCfg()) return tables->GetConfig<BuildingsConfig>(id);
  return nullptr;
}

void PlayerServices::UpdatePlayerInfo() {
  if (Slot().UpdatePlayerInfo) Slot().UpdatePlayerInfo();
}

}  // namespace hm
