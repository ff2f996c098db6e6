/*
 * Keeps one process-wide table of callbacks through which the player model reaches the clock, Lua,
 * configuration rows and the event bus. Set replaces the table; the static wrappers look into it
 * on each call and answer a neutral value (0, null, nullopt or an empty handle) while their entry
 * is empty. A lister registered during static initialisation reports which entries are filled.
 */
#include "link/player/PlayerServices.h"

#include "platform/core/HookTables.h"

namespace hm {

namespace {

// A function-local static is built on first use, so initialisers in other translation units can
// reach it whatever order they run in.
PlayerServices::Hooks& Slot() {
  static PlayerServices::Hooks hooks;
  return hooks;
}

// The lambda reads the slot when it runs, so a listing shows the hooks set by then, not those at
// registration.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("PlayerServices", [] {
  const PlayerServices::Hooks& h = Slot();
  return std::vector<pf::HookTables::Entry>{
      {"Bus", h.Bus != nullptr},
      {"GetServerSeconds", static_cast<bool>(h.GetServerSeconds)},
      {"GetJoinServerTime", static_cast<bool>(h.GetJoinServerTime)},
      {"DoString", static_cast<bool>(h.DoString)},
      {"GetNoviceBuff", static_cast<bool>(h.GetNoviceBuff)},
      {"GetParameter", static_cast<bool>(h.GetParameter)},
      {"GetBuilding", static_cast<bool>(h.GetBuilding)},
      {"UpdatePlayerInfo", static_cast<bool>(h.UpdatePlayerInfo)},
      {"TroopData2Table", static_cast<bool>(h.TroopData2Table), "subsystem 6 (team-detail screens)"},
      {"CreateTable", static_cast<bool>(h.CreateTable)},
  };
});

}  // namespace

// Replaces every entry at once: a hook left empty in the argument becomes unset, even if it was
// set before.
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

pf::LuaTable PlayerServices::CreateTable() { return Slot().CreateTable ? Slot().CreateTable() : pf::LuaTable(); }

}  // namespace hm
