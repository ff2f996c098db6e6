#pragma once
// The player model for Lua: CS.MainPlayer with the static Instance and OnLogin(table), IsInit,
// TrialExpPoolPercent and GoldMonsterUsedTimes (read), every field of the player record under
// its own name (read and write; records, maps and vectors as handles that reach the native
// record through the player and read nil once it is gone, see LuaRecord), and the player
// operations under their own names. Operations that answer a record give a handle to it
// (GetTroop, GetHero, GetSameTidHero) or to a copy (GetGrid, GetGroupGrid,
// GetReminderGroupMark, GetBuildConfig); JSON arguments are Lua tables. Out parameters come
// back as extra results (FindHeroInTroop -> found, troop guid, slot).
namespace pf {
class LuaState;
}

namespace hm {

class MainPlayerLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the host makes (idempotent).
  static void Install();
};

}  // namespace hm
