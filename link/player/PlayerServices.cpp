#include "link/player/PlayerServices.h"

namespace hm {

namespace {

PlayerServices::Hooks& Slot() {
  static PlayerServices::Hooks hooks;
  return hooks;
}

}  // namespace

void PlayerServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const PlayerServices::Hooks& PlayerServices::Get() { return Slot(); }

pf::EventBus* PlayerServices::Bus() { return Slot().Bus; }

int64_t PlayerServices::ServerSeconds() { return Slot().GetServerSeconds ? Slot().GetServerSeconds() : 0; }

int64_t PlayerServices::JoinServerTime() { return Slot().GetJoinServerTime ? Slot().GetJoinServerTime() : 0; }

std::optional<PlayerServices::Json> PlayerServices::DoString(const std::string& code) {
  if (!Slot().DoString) return std::nullopt;
  return Slot().DoString(code, "chunkName");
}

const NoviceBuffConfig* PlayerServices::NoviceBuff(int id) {
  return Slot().GetNoviceBuff ? Slot().GetNoviceBuff(id) : nullptr;
}

const Parameter* PlayerServices::GetParameter(std::string_view name) {
  return Slot().GetParameter ? Slot().GetParameter(name) : nullptr;
}

const BuildingsConfig* PlayerServices::Building(int id) {
  return Slot().GetBuilding ? Slot().GetBuilding(id) : nullptr;
}

void PlayerServices::UpdatePlayerInfo() {
  if (Slot().UpdatePlayerInfo) Slot().UpdatePlayerInfo();
}

}  // namespace hm
