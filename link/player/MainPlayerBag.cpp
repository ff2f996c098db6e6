/*
 * Keeps the player's heroes and the item, equipment and skill bags in step with server pushes. A
 * handler takes payload item 0, a private merge converts or walks that JSON, the matching map
 * changes, and only then is an event fired. Heroes already known are merged field by field, while
 * bag entries are replaced whole. The public merge and delete methods fire nothing themselves, so
 * a direct caller gets the data change without the event.
 */
#include "link/player/MainPlayer.h"

#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "platform/core/Log.h"

namespace hm {

void MainPlayer::OnHeroChanged(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) SetHeroChanged(*item);
}

// Fires once after the whole payload is merged, not per hero: three entries give one
// HeroChangedArgs. An empty object, or one whose entries are all rejected, still fires it.
void MainPlayer::SetHeroChanged(const Json& jsonData) {
  if (!jsonData.is_object()) {
    pf::Log::Error("[MainPlayer.SetHeroChanged] The data is not an object.");
    return;
  }
  for (auto it = jsonData.begin(); it != jsonData.end(); ++it) UpdateHero(it.key(), it.value());
  Fire(HeroChangedArgs::Create());
}

void MainPlayer::UpdateHero(std::string_view hero_guid, const Json& data) {
  constexpr const char* where = "[MainPlayer.UpdateHero]";
  const std::string guidKey(hero_guid);
  if (!heros || !heros->ContainsKey(guidKey)) {
    // A first-seen hero is read into a local, so a failed read leaves neither a half-filled entry
    // nor a newly created heros map.
    Hero hero;
    std::string err;
    if (!JsonMapper::Read(data, hero, err)) {
      LogBadValue(where, hero_guid, err);
      return;
    }
    if (!heros) heros.emplace();
    (*heros)[guidKey] = std::move(hero);
    return;
  }
  if (!data.is_object()) {
    LogBadValue(where, hero_guid, "the hero data is not an object");
    return;
  }
  Hero& hero = (*heros)[guidKey];
  // Has to be tested by hand because the merge below skips nulls: {"wild_add": null} clears the
  // recovery and IsHeroRecover then gives 0, while a null for another field leaves that field
  // alone.
  if (auto it = data.find("wild_add"); it != data.end() && it->is_null()) hero.wild_add.reset();
  JsonMapper::MergeRules rules;
  rules.skipNull = true;
  // Accepts a materials value without copying it into the existing hero.
  rules.hooks.emplace_back("materials", [](const Json&, std::string&) { return true; });
  rules.onBadValue = [where](std::string_view key, const Json&, const std::string& err) {
    LogBadValue(where, key, err);
  };
  // Keys the record does not list go to its long indexer, which keeps none of them but takes
  // whole numbers only.
  rules.onUnknown = [where](std::string_view key, const Json& value) {
    int64_t number = 0;
    std::string err;
    if (!JsonMapper::Read(value, number, err))
      LogBadValue(where, key, "expected a whole number, got " + value.dump());
  };
  JsonMapper::Merge(data, hero, rules);
}

void MainPlayer::OnHeroDelete(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) HeroDelete(*item);
}

void MainPlayer::HeroDelete(const Json& jsonData) {
  if (!jsonData.is_array()) {
    pf::Log::Error("[MainPlayer.HeroDelete] The data is not an array.");
    return;
  }
  // The map is keyed by text, so each array element is turned into text before the lookup.
  for (const Json& guid : jsonData) DeleteHero(JsonText::Text(guid));
  Fire(HeroDeleteArgs::Create());
}

void MainPlayer::DeleteHero(std::string_view guid) {
  if (heros) heros->Remove(std::string(guid));
}

// An empty guid and "0" stand for no hero and give null silently; another guid that is not found
// is logged. The pointer refers into heros, so do not keep it across a delete.
const Hero* MainPlayer::GetHero(std::string_view guid) const {
  if (guid.empty() || guid == "0") return nullptr;
  const Hero* hero = heros ? heros->TryGetValue(std::string(guid)) : nullptr;
  if (hero == nullptr)
    pf::Log::Info(pf::Cat("[MainPlayer.GetHero] Can not found hero data with guid:", guid));
  return hero;
}

Hero* MainPlayer::GetHero(std::string_view guid) {
  return const_cast<Hero*>(static_cast<const MainPlayer*>(this)->GetHero(guid));
}

std::vector<const Hero*> MainPlayer::GetSameTidHero(int32_t tid) const {
  std::vector<const Hero*> result;
  if (!heros) return result;
  for (const auto& [key, hero] : *heros)
    if (hero.tid == tid) result.push_back(&hero);
  return result;
}

// Gives the recovery's end timestamp, not a yes or no, and 0 when there is none. The clock is not
// consulted, so an end already past is still returned.
int64_t MainPlayer::IsHeroRecover(std::string_view hero_guid) const {
  const Hero* hero = heros ? heros->TryGetValue(std::string(hero_guid)) : nullptr;
  if (hero == nullptr || !hero->wild_add || hero->wild_add->end_ts <= 0) return 0;
  return hero->wild_add->end_ts;
}

// A payload that is not an object and one with no convertible entry both give an empty map, which
// the callers treat as nothing to merge.
template <class V>
PlayerMap<V> MainPlayer::ParseBag(const Json& json, const char* where) {
  PlayerMap<V> map;
  if (!json.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is not an object."));
    return map;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    V value{};
    std::string err;
    if (JsonMapper::Read(it.value(), value, err)) {
      map[it.key()] = std::move(value);
    } else {
      LogBadValue(where, it.key(), err);
    }
  }
  return map;
}

namespace {

// Overwrites whole entries and keeps the rest: {a:1, b:2} merged with {b:5, c:1} becomes {a:1,
// b:5, c:1}; amounts are not added up. An empty map returns early so that an absent bag stays
// absent.
template <class V>
void MergeBag(std::optional<PlayerMap<V>>& bag, const PlayerMap<V>& map) {
  if (map.Count() == 0) return;
  if (!bag) bag.emplace();
  for (const auto& [key, value] : map) (*bag)[key] = value;
}

template <class V>
void RemoveFromBag(std::optional<PlayerMap<V>>& bag, const PlayerMap<V>& map) {
  if (!bag) return;
  for (const auto& [key, value] : map) bag->Remove(key);
}

// Removes the keys of a loss payload from the bag (the values are not used); false when the
// payload is not an object, names nothing or there is no bag.
template <class V>
bool RemoveLost(std::optional<PlayerMap<V>>& bag, const nlohmann::ordered_json& json, const char* where) {
  if (!json.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is not an object."));
    return false;
  }
  if (json.empty() || !bag) return false;
  // Success means that keys were named and a bag existed, not that one of them was in it.
  for (auto it = json.begin(); it != json.end(); ++it) bag->Remove(it.key());
  return true;
}

}  // namespace

void MainPlayer::ItemBackpackUpdate(const PlayerMap<Item>& map) { MergeBag(bag, map); }
void MainPlayer::ItemBackpackLost(const PlayerMap<Item>& map) { RemoveFromBag(bag, map); }
void MainPlayer::EquipBackpackUpdate(const PlayerMap<Equipment>& map) { MergeBag(equip_bag, map); }
void MainPlayer::EquipBackpackLost(const PlayerMap<Equipment>& map) { RemoveFromBag(equip_bag, map); }
void MainPlayer::SkillBackpackUpdate(const PlayerMap<Skill>& map) { MergeBag(skill_bag, map); }

// One converted entry is enough for true; false keeps OnItemUpdate from firing.
bool MainPlayer::PlayerBackpackItemUpdate(const Json& jsonData) {
  const auto map = ParseBag<Item>(jsonData, "[MainPlayer.PlayerBackpackItemUpdate]");
  if (map.Count() == 0) return false;
  ItemBackpackUpdate(map);
  return true;
}

bool MainPlayer::PlayerBackpackEquipUpdate(const Json& jsonData) {
  const auto map = ParseBag<Equipment>(jsonData, "[MainPlayer.PlayerBackpackEquipUpdate]");
  if (map.Count() == 0) return false;
  EquipBackpackUpdate(map);
  return true;
}

// Works on the raw keys instead of going through ParseBag, so an entry is removed even if its
// value would not convert.
bool MainPlayer::PlayerBackpackItemLost(const Json& jsonData) {
  return RemoveLost(bag, jsonData, "[MainPlayer.PlayerBackpackItemLost]");
}

bool MainPlayer::PlayerBackpackEquipLost(const Json& jsonData) {
  return RemoveLost(equip_bag, jsonData, "[MainPlayer.PlayerBackpackEquipLost]");
}

void MainPlayer::UpdateBackpackSkill(const Json& jsonData) {
  SkillBackpackUpdate(ParseBag<Skill>(jsonData, "[MainPlayer.UpdateBackpackSkill]"));
}

void MainPlayer::OnItemUpdate(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item != nullptr && PlayerBackpackItemUpdate(*item)) Fire(BackpackUpdateArgs::Create(BLT_ITEM_UPDATE));
}

void MainPlayer::OnItemLost(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item != nullptr && PlayerBackpackItemLost(*item)) Fire(BackpackUpdateArgs::Create(BLT_ITEM_LOST));
}

void MainPlayer::OnEquipmentUpdate(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item != nullptr && PlayerBackpackEquipUpdate(*item)) Fire(BackpackUpdateArgs::Create(BLT_EQUIP_UPDATE));
}

void MainPlayer::OnEquipmentLost(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item != nullptr && PlayerBackpackEquipLost(*item)) Fire(BackpackUpdateArgs::Create(BLT_EQUIP_LOST));
}

// Unlike the item and equipment handlers, this one fires even when the payload is absent or yields
// no skill. OnSkillChange does the same merge and differs only in the event's tag.
void MainPlayer::OnSkillUpdate(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) UpdateBackpackSkill(*item);
  Fire(BackpackUpdateArgs::Create(BLT_SKILL_UPDATE));
}

void MainPlayer::OnSkillChange(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) UpdateBackpackSkill(*item);
  Fire(BackpackUpdateArgs::Create(BLT_SKILL_CHANGE));
}

}  // namespace hm
