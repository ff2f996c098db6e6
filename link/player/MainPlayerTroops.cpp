/*
 * Applies troop updates and answers questions about troops. UpdateTroop merges partial records,
 * while the JSON form of UpdateTroopPos treats a missing deploy_pos or route as cleared; both end
 * by firing TroopChangedArgs. The queries join two maps keyed by guid text: a troop's slots carry
 * hp and the hero guid, while power, injury end and recovery sit in the hero record. Either map
 * may be absent, and a slot may be empty or name a hero the player does not hold, so queries fall
 * back to 0, false, null or an empty list.
 */
#include "link/player/MainPlayer.h"

#include <algorithm>
#include <limits>

#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/utility/UT_Helper.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Log.h"

namespace hm {

namespace {

// The troop a push updates; logs and gives null when the player has no such troop.
Troop* TroopToUpdate(std::optional<PlayerMap<Troop>>& troops, std::string_view guid) {
  const std::string key(guid);
  if (!troops || !troops->ContainsKey(key)) {
    pf::Log::Error(pf::Cat("[MainPlayer.UpdateTroop] Can not found troop data with id:", guid));
    return nullptr;
  }
  // operator[] adds an entry for a key it does not know, so it is used only after ContainsKey has
  // confirmed the troop.
  return &(*troops)[key];
}

// Heroes are keyed by the decimal text of their guid, so the number is converted before the
// lookup. Null means no hero map or no such hero.
const Hero* HeroOf(const std::optional<PlayerMap<Hero>>& heros, int64_t guid) {
  return heros ? heros->TryGetValue(std::to_string(guid)) : nullptr;
}

// Calls f(hero) for each of the troop's heroes held by the player, in slot order.
template <class F>
void ForEachTroopHero(const Troop* troop, const std::optional<PlayerMap<Hero>>& heros, F f) {
  if (troop == nullptr || !troop->heros) return;
  for (const auto& slot : *troop->heros) {
    if (!slot) continue;
    if (const Hero* hero = HeroOf(heros, slot->guid)) f(*hero);
  }
}

}  // namespace

// The item maps troop guids to partial troop records. Each entry is applied on its own, so one bad
// troop does not hold up the rest.
void MainPlayer::OnTroopChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  if (!item->is_object()) {
    pf::Log::Error("[MainPlayer.OnTroopChanged] The data is not an object.");
    return;
  }
  for (auto it = item->begin(); it != item->end(); ++it) UpdateTroop(it.key(), it.value());
}

// Merges the pushed keys into the stored troop instead of replacing it. A field that cannot be
// read is logged, and the change event fires regardless, because other fields may have been taken.
void MainPlayer::UpdateTroop(std::string_view troop_guid, const Json& data) {
  Troop* found = TroopToUpdate(troops, troop_guid);
  if (found == nullptr) return;
  constexpr const char* where = "[MainPlayer.UpdateTroop]";
  if (!data.is_object()) {
    LogBadValue(where, troop_guid, "the troop data is not an object");
    return;
  }
  Troop& troop = *found;
  auto unknown = [](std::string_view key, const Json& value) {
    pf::Log::Error(pf::Cat("[MainPlayer.UpdateTroop] Can not found attribute from Troop. key:", key,
                           "Value:", value.dump()));
  };
  JsonMapper::MergeRules rules;
  // A null in the push is passed over and does not clear the field, unlike in UpdateTroopPos,
  // where a null deploy_pos or route does.
  rules.skipNull = true;
  rules.onBadValue = [where](std::string_view key, const Json&, const std::string& err) {
    LogBadValue(where, key, err);
  };
  rules.onUnknown = unknown;
  for (auto [key, field] : {std::pair{"cur_pos", &troop.cur_pos}, std::pair{"prev_pos", &troop.prev_pos},
                            std::pair{"city_pos", &troop.city_pos},
                            std::pair{"deploy_pos", &troop.deploy_pos}}) {
    // Positions need ReadPosition in place of the plain field reader. The hooks point into the
    // stored troop, so the rules must not outlive this call.
    rules.hooks.emplace_back(key, JsonMapper::Form(*field, &JsonMapper::ReadPosition));
  }
  // Taken when they fit, but reported like unknown keys: the merge does not list them.
  for (auto [key, field] : {std::pair{"gid", &troop.gid}, std::pair{"start_time", &troop.start_time}}) {
    // The init captures are needed because C++17 lambdas cannot capture structured bindings by
    // name. Returning true even after a failed read keeps the value from being reported a second
    // time through onBadValue.
    rules.hooks.emplace_back(key, [key = key, field = field, unknown](const Json& value, std::string&) {
      std::string unused;
      JsonMapper::Read(value, *field, unused);
      unknown(key, value);
      return true;
    });
  }
  JsonMapper::Merge(data, troop, rules);
  Fire(TroopChangedArgs::Create(UT_Helper::ParseLong(troop_guid)));
}

void MainPlayer::OnDynamicUnits(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr || !item->is_object()) return;
  for (auto it = item->begin(); it != item->end(); ++it) {
    const Json& unit = it.value();
    if (!unit.is_object() || !unit.contains("type")) continue;
    // Both ids may come as numbers or as text. A unit lacking either one is logged and skipped,
    // and the loop goes on.
    const auto guid = unit.contains("guid") ? JsonText::LongFromText(unit["guid"]) : std::nullopt;
    const auto aid = unit.contains("aid") ? JsonText::IntFromText(unit["aid"]) : std::nullopt;
    if (!guid || !aid) {
      pf::Log::Error(pf::Cat("[MainPlayer.OnDynamicUnits] Bad unit ", it.key(), ": ", unit.dump()));
      continue;
    }
    // The push can carry units of other players, so only those whose aid equals this player's id
    // reach the troops.
    if (*aid == id) UpdateTroopPos(std::to_string(*guid), unit);
  }
}

// Takes a unit snapshot in which absence has two meanings: without cur_pos, morale, status or
// status_data the old value stays, but without deploy_pos or route, or with null there, the stored
// one is cleared. Each field is read separately, so a bad one is logged and the following ones are
// still applied.
void MainPlayer::UpdateTroopPos(std::string_view troop_guid, const Json& data) {
  Troop* found = TroopToUpdate(troops, troop_guid);
  if (found == nullptr) return;
  constexpr const char* where = "[MainPlayer.UpdateTroopPos]";
  if (!data.is_object()) {
    LogBadValue(where, troop_guid, "the unit data is not an object");
    return;
  }
  Troop& troop = *found;
  std::string err;
  if (auto it = data.find("cur_pos"); it != data.end()) {
    if (!JsonMapper::ReadPosition(*it, troop.cur_pos, err)) LogBadValue(where, "cur_pos", err);
  }
  if (auto it = data.find("deploy_pos"); it != data.end() && !it->is_null()) {
    if (!JsonMapper::ReadPosition(*it, troop.deploy_pos, err)) LogBadValue(where, "deploy_pos", err);
  } else {
    troop.deploy_pos.reset();
  }
  if (auto it = data.find("morale"); it != data.end()) {
    if (!JsonMapper::Read(*it, troop.morale, err)) LogBadValue(where, "morale", err);
  }
  if (auto it = data.find("route"); it != data.end() && !it->is_null()) {
    troop.route = *it;
  } else {
    troop.route = nullptr;
  }
  if (auto it = data.find("status"); it != data.end()) {
    // Status may arrive as a number or as text, so 3 and "3" store the same value.
    if (auto status = JsonText::IntFromText(*it)) {
      troop.status = *status;
    } else {
      LogBadValue(where, "status", it->dump());
    }
  }
  if (auto it = data.find("status_data"); it != data.end()) troop.status_data = *it;
  Fire(TroopChangedArgs::Create(UT_Helper::ParseLong(troop_guid)));
}

void MainPlayer::UpdateTroopPos(std::string_view troop_guid, const std::vector<int32_t>& data) {
  Troop* troop = TroopToUpdate(troops, troop_guid);
  if (troop == nullptr) return;
  troop->cur_pos = data;
  Fire(TroopChangedArgs::Create(UT_Helper::ParseLong(troop_guid)));
}

// Unlike UpdateTroopPos, an unknown troop is ignored here without an error. The position is stored
// as given; a coordinate missing from a short vector is merely logged as 0.
void MainPlayer::UpdateTroopCurPos(std::string_view troopGuid, const std::vector<int32_t>& curPos) {
  const std::string guidKey(troopGuid);
  if (!troops || !troops->ContainsKey(guidKey)) return;
  (*troops)[guidKey].cur_pos = curPos;
  pf::Log::Info(pf::Cat("UpdateTroopCurPos:", troopGuid, "  最新位置：", curPos.size() > 0 ? curPos[0] : 0, ",",
                        curPos.size() > 1 ? curPos[1] : 0));
  Fire(TroopChangedArgs::Create(UT_Helper::ParseLong(troopGuid)));
}

// Stores the value without firing TroopChangedArgs, and ignores an unknown troop without a log.
void MainPlayer::UpdateTroopMorale(std::string_view troopGuid, const Morale& value) {
  const std::string guidKey(troopGuid);
  if (!troops || !troops->ContainsKey(guidKey)) return;
  (*troops)[guidKey].morale = value;
}

const Troop* MainPlayer::FindTroop(std::string_view guid) const {
  if (!troops) return nullptr;
  return troops->TryGetValue(std::string(guid));
}

const Troop* MainPlayer::GetTroop(int64_t guid) const { return FindTroop(std::to_string(guid)); }

// Reuses the const lookup. Casting const away is valid because this overload runs only on a
// non-const player, which owns the troop.
Troop* MainPlayer::GetTroop(int64_t guid) {
  return const_cast<Troop*>(static_cast<const MainPlayer*>(this)->GetTroop(guid));
}

// Lua callers get a table even when the troop is unknown or no converter is set. The converter is
// a service hook, so it has to be tested before it is called.
pf::LuaTable MainPlayer::GetTroopTable(int64_t guid) const {
  const Troop* troop = GetTroop(guid);
  if (troop != nullptr) {
    if (const auto& form = PlayerServices::Get().TroopData2Table) return form(*troop);
    pf::Log::Error(pf::Cat("[MainPlayer.GetTroopTable] No troop table form for troop ", guid));
  }
  return PlayerServices::CreateTable();
}

// An entry whose own guid is 0 or less does not count as a troop, the same rule GetTroopIDList
// applies.
bool MainPlayer::IsPlayerTroop(int64_t guid) const {
  const Troop* troop = GetTroop(guid);
  return troop != nullptr && troop->guid > 0;
}

std::vector<int64_t> MainPlayer::GetTroopIDList() const {
  std::vector<int64_t> ids;
  if (!troops) return ids;
  for (const auto& [key, troop] : *troops)
    if (troop.guid > 0) ids.push_back(troop.guid);
  // The ids are ordered by troop index, not by guid or map order. The stable sort keeps ids with
  // equal indexes in the order the map gave them.
  std::stable_sort(ids.begin(), ids.end(), [](int64_t a, int64_t b) {
    return UT_Helper::GetTroopIndex(a) < UT_Helper::GetTroopIndex(b);
  });
  return ids;
}

// A troop is as strong as its weakest hero: powers 40, 12 and 30 give 12. Empty slots and heroes
// the player does not hold are left out.
int32_t MainPlayer::GetTroopPower(int64_t guid) const {
  const Troop* troop = GetTroop(guid);
  if (troop == nullptr || !troop->heros) return 0;
  int32_t lowest = 9999;
  for (const auto& slot : *troop->heros) {
    if (!slot) continue;
    const Hero* hero = GetHero(std::to_string(slot->guid));
    if (hero != nullptr) lowest = std::min(lowest, hero->power);
  }
  // 9999 is the starting value, so finding it here means no hero was counted, and the answer is 0.
  return lowest == 9999 ? 0 : lowest;
}

namespace {

template <class F>
int32_t SumSlots(const Troop* troop, F TroopHero::*field) {
  // A troop with an aid of 0 or less sums to 0 even when its slots hold values.
  if (troop == nullptr || troop->aid <= 0 || !troop->heros || troop->heros->empty()) return 0;
  int64_t sum = 0;
  for (const auto& slot : *troop->heros)
    if (slot) sum += (*slot).*field;
  // The sum is kept in 64 bits and clamped, so two slots of 2000000000 give 2147483647 instead of
  // wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// A troop passed in takes precedence and guid is then ignored, so troops outside the player's own
// map can be summed too.
int32_t MainPlayer::GetTroopCurHP(int64_t guid, const Troop* troop) const {
  return SumSlots(troop != nullptr ? troop : GetTroop(guid), &TroopHero::hp);
}

int32_t MainPlayer::GetTroopTotalHP(int64_t guid, const Troop* troop) const {
  return SumSlots(troop != nullptr ? troop : GetTroop(guid), &TroopHero::max_hp);
}

int32_t MainPlayer::GetTroopHurtHP(int64_t guid) const {
  return SumSlots(GetTroop(guid), &TroopHero::hurt_val);
}

bool MainPlayer::IsTroopHurt(int64_t troop_guid, bool bLeaderHurt) const {
  return IsTroopHurt(std::to_string(troop_guid), bLeaderHurt);
}

bool MainPlayer::IsTroopHurt(std::string_view troop_guid, bool bLeaderHurt) const {
  const Troop* troop = FindTroop(troop_guid);
  if (troop == nullptr || !troop->heros) return false;
  const int64_t now = PlayerServices::ServerSeconds();
  // Slot 0 is the leader's, and it is skipped unless the caller asks for it.
  for (size_t i = bLeaderHurt ? 0 : 1; i < troop->heros->size(); ++i) {
    const auto& slot = (*troop->heros)[i];
    if (!slot) continue;
    const Hero* hero = HeroOf(heros, slot->guid);
    if (hero == nullptr) continue;
    // hurt_end_time is in milliseconds and the server clock in seconds. An end of 5999 becomes 5,
    // so the hero is hurt at second 4 and no longer at second 5; values below 1000 mean no injury.
    if (hero->hurt_end_time >= 1000 && now < hero->hurt_end_time / 1000) return true;
  }
  return false;
}

// Gives the server second at which the last hero heals, not the time remaining. It can lie in the
// past, and 0 means no injury was found.
int64_t MainPlayer::GetTroopHurtTime(std::string_view troop_guid) const {
  int64_t latest = 0;
  ForEachTroopHero(FindTroop(troop_guid), heros,
                   [&](const Hero& hero) { latest = std::max(latest, hero.hurt_end_time / 1000); });
  return latest;
}

// The window is 172800 seconds, or 48 hours, after joining, and its last second still gets the
// lower threshold.
int32_t MainPlayer::MarchPowerThreshold() const {
  constexpr int32_t kMinHeroPower = 15;
  constexpr int32_t kNoviceHeroPower = 8;
  constexpr int64_t kNoviceWindow = 172800;
  const int64_t sinceJoin = PlayerServices::ServerSeconds() - PlayerServices::JoinServerTime();
  return sinceJoin <= kNoviceWindow ? kNoviceHeroPower : kMinHeroPower;
}

bool MainPlayer::IsTroopPowerLimit(std::string_view troop_guid) const {
  const int32_t threshold = MarchPowerThreshold();
  bool limited = false;
  // One hero below the threshold is enough. Power 10 passes during the first 48 hours, since 10 is
  // not below 8, but limits the troop afterwards against 15. A troop without known heroes is not
  // limited.
  ForEachTroopHero(FindTroop(troop_guid), heros, [&](const Hero& hero) { limited |= hero.power < threshold; });
  return limited;
}

// Returns a time, not a flag: the latest wild_add end among the heroes, or 0 if none has one. It
// is used as stored, without the division by 1000 that hurt_end_time needs.
int64_t MainPlayer::IsTroopRecover(std::string_view troop_guid) const {
  int64_t latest = 0;
  ForEachTroopHero(FindTroop(troop_guid), heros, [&](const Hero& hero) {
    if (hero.wild_add) latest = std::max(latest, hero.wild_add->end_ts);
  });
  return latest;
}

// The out parameters are written only on a match, so callers must check the result before using
// them. slot is a zero-based index that counts empty slots as well.
bool MainPlayer::FindHeroInTroop(int64_t lHeroGUID, int64_t& lTroopGUID, int& slot) const {
  bool found = false;
  if (!troops) return false;
  for (const auto& [key, troop] : *troops) {
    if (!troop.heros) continue;
    for (size_t i = 0; i < troop.heros->size(); ++i) {
      const auto& hero = (*troop.heros)[i];
      if (hero && hero->guid == lHeroGUID) {
        lTroopGUID = troop.guid;
        slot = static_cast<int>(i);
        found = true;
        break;
      }
    }
  }
  return found;
}

}  // namespace hm
