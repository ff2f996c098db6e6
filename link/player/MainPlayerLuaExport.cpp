/*
 * Exposes MainPlayer to Lua scripts as a class based on pf::Object. Install hands Register to the
 * Lua host, and Register binds the named properties and methods, with a fallback pair that reaches
 * the remaining record fields by name. Troops and heroes go out as handles addressed by map and
 * key, while grids, marks and building configs go out as copies. Tables coming in are converted
 * before the player is called, and one that does not fit raises a Lua binding error instead of
 * changing the player.
 */
#include "link/player/MainPlayerLuaExport.h"

#include <string>
#include <vector>

#include "foundation/config/BuildingsConfig.h"
#include "foundation/records/TiledRecord.h"
#include "link/player/MainPlayer.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaRecord.h"

namespace hm {

namespace {

using P = MainPlayer;
using Json = nlohmann::ordered_json;

// The type is checked first because lua_tolstring would turn a number on the stack into a string
// in place. The view points into Lua's own memory, so it is good only while that string stays on
// the stack. A key that is not a string gives an empty view, which both field functions reject.
std::string_view KeyAt(lua_State* L, int index) {
  size_t n = 0;
  const char* k = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &n) : nullptr;
  return k ? std::string_view(k, n) : std::string_view();
}

// A player field read through the record layout (0 when the key is not a field).
int GetField(lua_State* L) {
  P* p = pf::LuaStack<P*>::Get(L, 1);
  const std::string_view key = KeyAt(L, 2);
  // The layout is asked first, so an unlisted name pushes nothing and gives 0 results instead of
  // reaching PushMember.
  if (p == nullptr || key.empty() || !luarecord::RecordLayout<P>::Get(*p).Find(key)) return 0;
  LuaRecord::PushMember(L, p, key);
  return 1;
}

// Stack slots are 1 for the player, 2 for the key and 3 for the new value. Gives 1 once the value
// is stored and 0 when the key is not a field; a value the field refuses raises an error that
// names the field.
int SetField(lua_State* L) {
  P* p = pf::LuaStack<P*>::Get(L, 1);
  const std::string_view key = KeyAt(L, 2);
  if (p == nullptr || key.empty() || !luarecord::RecordLayout<P>::Get(*p).Find(key)) return 0;
  if (!LuaRecord::SetMember(L, p, key, 3)) {
    // The message is copied before the pop, since Lua may free the string once it is off the
    // stack.
    std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "bad value";
    lua_pop(L, 1);
    throw pf::detail::LuaBindError("field " + std::string(key) + ": " + msg);
  }
  return 1;
}

// Turns the value a push helper left on top into a LuaValue and restores the stack height. The
// value has to be captured before the pop.
pf::LuaValue Popped(lua_State* L) {
  pf::LuaValue v = pf::LuaValue::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

// The troops map is keyed by decimal text, so guid 42 is looked up as "42". Existence is not
// checked here.
pf::LuaValue TroopHandle(lua_State* L, P* p, int64_t guid) {
  LuaRecord::PushEntry<decltype(P::troops)>(L, p, "troops", std::to_string(guid));
  return Popped(L);
}

// Also makes no check of its own; the GetHero binding looks the hero up first, and GetSameTidHero
// passes keys taken from the map.
pf::LuaValue HeroHandle(lua_State* L, P* p, const std::string& guid) {
  LuaRecord::PushEntry<decltype(P::heros)>(L, p, "heros", guid);
  return Popped(L);
}

// Takes the record by value, so what the script receives is detached: changing it does not change
// the player.
template <class T>
pf::LuaValue Copy(lua_State* L, T value) {
  LuaRecord::PushCopy(L, std::move(value));
  return Popped(L);
}

// A bag map from a Lua table (strict mapping); nothing with a Lua error when it does not fit.
template <class M>
M MapOf(const Json& j) {
  M map;
  std::string err;
  // Throws while the argument is still being built, so the bag method is not entered and the bag
  // stays as it was. ParseBag, used for server pushes, instead drops bad entries one by one.
  if (!JsonMapper::Read(j, map, err)) throw pf::detail::LuaBindError(err);
  return map;
}

// The single-record counterpart of MapOf, used for the Morale argument.
template <class T>
T RecordOf(const Json& j) {
  T value{};
  std::string err;
  if (!JsonMapper::Read(j, value, err)) throw pf::detail::LuaBindError(err);
  return value;
}

}  // namespace

// Many methods are wrapped in lambdas because the member is overloaded, takes a string_view or has
// a default argument, so its plain address would be ambiguous or would not match what Lua passes.
// UpdatePoints and IsTroopHurt are bound twice under one name, with different parameter types.
// Lambdas that take the lua_State need it to push a handle or a copy.
void MainPlayerLuaExport::Register(pf::LuaState& state) {
  pf::LuaClass<P, pf::Object>(state, "MainPlayer")
      .StaticProperty("Instance", [] { return P::Instance(); })
      .Function("OnLogin",
                [](const Json& j) {
                  // Raises an error in the calling script, where P::OnLogin would just keep the
                  // previous instance.
                  if (!j.is_object()) throw pf::detail::LuaBindError("OnLogin takes the reply's player table");
                  P::OnLogin(j);
                })
      .Property("IsInit", &P::IsInit)
      .Property("TrialExpPoolPercent", &P::TrialExpPoolPercent)
      .Property("GoldMonsterUsedTimes", &P::GoldMonsterUsedTimes)
      .Fallback(&GetField, &SetField)
      // Player-level operations.
      .Method("UpdateAvatarData", [](P* p, const std::string& key, const Json& v) { p->UpdateAvatarData(key, v); })
      .Method("UpdatePoints", [](P* p, const std::string& name, int32_t v) { p->UpdatePoints(name, v); })
      .Method("UpdatePoints", [](P* p, const Json& j) { p->UpdatePoints(j); })
      .Method("UpdateTutorial", [](P* p, const std::string& j) { p->UpdateTutorial(j); })
      .Method("UpdateBuildingEdifice", [](P* p, const std::string& j) { p->UpdateBuildingEdifice(j); })
      .Method("UpdateBuildingQueue", [](P* p, const std::string& j) { p->UpdateBuildingQueue(j); })
      .Method("UpdateGroupID", &P::UpdateGroupID)
      .Method("UpdateApplyingJoinGroup", [](P* p, std::vector<int64_t> ids) { p->UpdateApplyingJoinGroup(std::move(ids)); })
      .Method("GetBuildConfig",
              [](lua_State* L, P* p, int type) -> pf::LuaValue {
                // The number is cast without a range check, so GetBuildConfig must cope with
                // values outside the enum.
                const BuildingsConfig* c = p->GetBuildConfig(static_cast<CityBuildType>(type));
                return c ? Copy(L, *c) : pf::LuaValue();
              })
      // Troops.
      .Method("UpdateTroop", [](P* p, const std::string& guid, const Json& j) { p->UpdateTroop(guid, j); })
      .Method("UpdateTroopPos", [](P* p, const std::string& guid, const Json& j) { p->UpdateTroopPos(guid, j); })
      .Method("UpdateTroopCurPos",
              [](P* p, const std::string& guid, std::vector<int32_t> pos) { p->UpdateTroopCurPos(guid, pos); })
      .Method("UpdateTroopMorale",
              [](P* p, const std::string& guid, const Json& j) { p->UpdateTroopMorale(guid, RecordOf<Morale>(j)); })
      .Method("GetTroop", [](lua_State* L, P* p, int64_t guid) { return TroopHandle(L, p, guid); })
      .Method("GetTroopTable", [](P* p, int64_t guid) { return p->GetTroopTable(guid); })
      .Method("IsPlayerTroop", &P::IsPlayerTroop)
      .Method("GetTroopIDList", &P::GetTroopIDList)
      .Method("GetTroopPower", &P::GetTroopPower)
      .Method("GetTroopCurHP", [](P* p, int64_t guid) { return p->GetTroopCurHP(guid); })
      .Method("GetTroopTotalHP", [](P* p, int64_t guid) { return p->GetTroopTotalHP(guid); })
      .Method("GetTroopHurtHP", &P::GetTroopHurtHP)
      .Method("IsTroopHurt", [](P* p, int64_t guid, bool leader) { return p->IsTroopHurt(guid, leader); })
      .Method("IsTroopHurt", [](P* p, const std::string& guid, bool leader) { return p->IsTroopHurt(guid, leader); })
      .Method("GetTroopHurtTime", [](P* p, const std::string& guid) { return p->GetTroopHurtTime(guid); })
      .Method("IsTroopPowerLimit", [](P* p, const std::string& guid) { return p->IsTroopPowerLimit(guid); })
      .Method("IsTroopRecover", [](P* p, const std::string& guid) { return p->IsTroopRecover(guid); })
      .Method("FindHeroInTroop",
              [](P* p, int64_t hero) {
                int64_t troop = 0;
                int slot = 0;
                const bool found = p->FindHeroInTroop(hero, troop, slot);
                // The C++ out parameters become three results: found, troop guid and slot. Both
                // numbers start at 0, so scripts should test the first result before using them.
                return pf::LuaReturns{{pf::LuaValue(found), pf::LuaValue(troop), pf::LuaValue(slot)}};
              })
      // Territory and marks.
      .Method("UpdateGrid", [](P* p, const std::string& key, const Json& j) { p->UpdateGrid(key, j); })
      .Method("UpdateGroupGrid", [](P* p, const std::string& key, const Json& j) { p->UpdateGroupGrid(key, j); })
      .Method("GetGrid", [](lua_State* L, P* p, const std::string& key) { return Copy(L, p->GetGrid(key)); })
      .Method("GetGroupGrid", [](lua_State* L, P* p, const std::string& key) { return Copy(L, p->GetGroupGrid(key)); })
      .Method("IsSign", [](P* p, const std::string& key) { return p->IsSign(key); })
      .Method("GetReminderGroupMark",
              [](lua_State* L, P* p) {
                auto [key, mark] = p->GetReminderGroupMark();
                pf::LuaReturns r;
                // The key's place is filled even when there is no mark, so the record is the
                // second result either way.
                r.values.push_back(key ? pf::LuaValue(*key) : pf::LuaValue());
                // The pair is a local returned by value, so moving the mark out of it leaves the
                // player's group_mark untouched.
                r.values.push_back(Copy(L, std::move(mark)));
                return r;
              })
      // Heroes and bags.
      .Method("UpdateHero", [](P* p, const std::string& guid, const Json& j) { p->UpdateHero(guid, j); })
      .Method("DeleteHero", [](P* p, const std::string& guid) { p->DeleteHero(guid); })
      .Method("GetHero",
              [](lua_State* L, P* p, const std::string& guid) -> pf::LuaValue {
                // Asks the player first, so an empty, "0" or unknown guid gives an empty value and
                // not a handle to a missing entry.
                return p->GetHero(guid) ? HeroHandle(L, p, guid) : pf::LuaValue();
              })
      .Method("GetSameTidHero",
              [](lua_State* L, P* p, int32_t tid) {
                std::vector<pf::LuaValue> out;
                if (!p->heros) return out;
                // Repeats the scan of the C++ GetSameTidHero because that one returns bare
                // pointers, and a handle needs the map key.
                for (const auto& [key, hero] : *p->heros)
                  if (hero.tid == tid) out.push_back(HeroHandle(L, p, key));
                return out;
              })
      .Method("IsHeroRecover", [](P* p, const std::string& guid) { return p->IsHeroRecover(guid); })
      .Method("ItemBackpackUpdate", [](P* p, const Json& j) { p->ItemBackpackUpdate(MapOf<PlayerMap<Item>>(j)); })
      .Method("ItemBackpackLost", [](P* p, const Json& j) { p->ItemBackpackLost(MapOf<PlayerMap<Item>>(j)); })
      .Method("EquipBackpackUpdate",
              [](P* p, const Json& j) { p->EquipBackpackUpdate(MapOf<PlayerMap<Equipment>>(j)); })
      .Method("EquipBackpackLost", [](P* p, const Json& j) { p->EquipBackpackLost(MapOf<PlayerMap<Equipment>>(j)); })
      .Method("SkillBackpackUpdate", [](P* p, const Json& j) { p->SkillBackpackUpdate(MapOf<PlayerMap<Skill>>(j)); })
      // Rule queries.
      .Method("IsSelf", &P::IsSelf)
      .Method("IsSameGroup", &P::IsSameGroup)
      .Method("IsFriendly", &P::IsFriendly)
      .Method("IsApplyingGroup", &P::IsApplyingGroup)
      .Method("IsGroupOccupy", [](P* p, TiledRecord* tiled) { return p->IsGroupOccupy(tiled); })
      .Method("GetPointByType", [](P* p, int type) { return p->GetPointByType(type); })
      .Method("IsInNoviceProtection", &P::IsInNoviceProtection)
      .Method("IsTutorialCompleted", &P::IsTutorialCompleted)
      .Method("IsTutorialStepCompleted", &P::IsTutorialStepCompleted)
      .Method("IsTutorialFakeEntityOver", &P::IsTutorialFakeEntityOver)
      .Method("IsContinueTutorialOver", &P::IsContinueTutorialOver);
}

// Only registers the callback; no Lua state is touched until the host calls Register with one.
void MainPlayerLuaExport::Install() { LuaHost::AddExporter(&MainPlayerLuaExport::Register); }

}  // namespace hm
