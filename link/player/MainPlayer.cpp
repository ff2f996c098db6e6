/*
 * Holds the logged-in player's model and keeps it current. OnLogin builds a whole new instance
 * from JSON and swaps it in, and the handlers that the constructor subscribes then merge later
 * pushes into it. The merges take element 0 of the event's payload, read values through
 * JsonMapper, log what does not parse and carry on; several then fire a change event on the bus. A
 * replaced instance stops listening at once but is destroyed only at the end of a frame.
 */
#include "link/player/MainPlayer.h"

#include <algorithm>
#include <limits>

#include "foundation/config/BuildingsConfig.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/utility/UT_Helper.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/EventBus.h"

namespace hm {

// Owns the current player; OnLogin replaces it only after the new one has been read in full.
std::unique_ptr<MainPlayer> MainPlayer::s_pInstance;
std::vector<std::unique_ptr<MainPlayer>> MainPlayer::s_kRetired;
// Active while a release of s_kRetired is scheduled, which keeps Retire from registering a second
// one.
pf::PhaseHook MainPlayer::s_kReleaseRetired;

namespace {

// The value's text; null leaves the text absent (empty).
std::string TextOf(const nlohmann::ordered_json& value) {
  return value.is_null() ? std::string() : JsonText::Text(value);
}

}  // namespace

// --- Lifecycle ---------------------------------------------------------------------------

MainPlayer::MainPlayer() : pf::Object("MainPlayer") {
  // Without a bus the instance still works as plain data: nothing is subscribed, and Fire releases
  // its events.
  m_pBus = PlayerServices::Bus();
  if (m_pBus == nullptr) {
    pf::Log::Error("[MainPlayer] No event service: pushes are not merged.");
    return;
  }
  // m_pBus is a raw pointer, so this token is what later tells Fire whether the bus still exists.
  m_kBusLife = m_pBus->LifeToken();
  using T = EventTag;
  Subscribe(static_cast<int>(T::troop_changed), &MainPlayer::OnTroopChanged);
  Subscribe(static_cast<int>(T::grid_changed), &MainPlayer::OnGridChanged);
  Subscribe(static_cast<int>(T::chg_group_grid), &MainPlayer::OnGroupGridChanged);
  Subscribe(static_cast<int>(T::add_grid), &MainPlayer::OnAddGrid);
  // Deletions of cells go through the same method as changes, whereas add_grid has its own.
  Subscribe(static_cast<int>(T::del_grid), &MainPlayer::OnGridChanged);
  Subscribe(static_cast<int>(T::add_group_grid), &MainPlayer::OnGroupGridChanged);
  Subscribe(static_cast<int>(T::del_group_grid), &MainPlayer::OnGroupGridChanged);
  Subscribe(static_cast<int>(T::group_set_mark), &MainPlayer::OnSetGroupMark);
  Subscribe(static_cast<int>(T::group_del_mark), &MainPlayer::OnDelGroupMark);
  Subscribe(static_cast<int>(T::add_map_mark), &MainPlayer::OnAddMark);
  Subscribe(static_cast<int>(T::del_map_mark), &MainPlayer::OnDelMark);
  Subscribe(static_cast<int>(T::prop_changed), &MainPlayer::OnPlayerDataChange);
  Subscribe(static_cast<int>(T::forget_skill), &MainPlayer::OnSkillUpdate);
  Subscribe(static_cast<int>(T::hero_changed), &MainPlayer::OnHeroChanged);
  Subscribe(static_cast<int>(T::hero_delete), &MainPlayer::OnHeroDelete);
  Subscribe(static_cast<int>(T::bag_item_update), &MainPlayer::OnItemUpdate);
  Subscribe(static_cast<int>(T::bag_item_lost), &MainPlayer::OnItemLost);
  Subscribe(static_cast<int>(T::bag_equip_update), &MainPlayer::OnEquipmentUpdate);
  Subscribe(static_cast<int>(T::bag_equip_lost), &MainPlayer::OnEquipmentLost);
  Subscribe(static_cast<int>(T::bag_skill_update), &MainPlayer::OnSkillUpdate);
  Subscribe(static_cast<int>(T::skill_changed), &MainPlayer::OnSkillChange);
  Subscribe(static_cast<int>(T::point_changed), &MainPlayer::OnPointChanged);
  Subscribe(static_cast<int>(T::dynamic_units), &MainPlayer::OnDynamicUnits);
  Subscribe(static_cast<int>(T::avatar_data), &MainPlayer::OnAvatarData);
  Subscribe(static_cast<int>(T::data_change_name), &MainPlayer::OnChangedName);
  Subscribe(static_cast<int>(T::trial_changed), &MainPlayer::OnTrialChanged);
}

MainPlayer::~MainPlayer() = default;

// Needs a non-null m_pBus, which the constructor's early return ensures. The lambda captures this,
// so a subscription must not outlive the instance.
void MainPlayer::Subscribe(int eventId, void (MainPlayer::*handler)(void*, pf::BaseEventArgs&)) {
  // Owner `this` and the event id tell the handlers apart; one method may serve several ids.
  m_kSubscriptions.emplace_back(
      *m_pBus, eventId,
      pf::EventHandler(this, [this, handler](void* sender, pf::BaseEventArgs& e) {
        (this->*handler)(sender, e);
      }));
}

// Takes over e in both cases: it goes to the bus, or straight back to the pool when there is no
// live bus, so callers must not touch it afterwards.
void MainPlayer::Fire(pf::BaseEventArgs* e) {
  if (m_pBus != nullptr && !m_kBusLife.expired()) {
    m_pBus->Fire(this, e);
  } else {
    pf::ReferencePool::Release(e);
  }
}

void MainPlayer::OnLogin(const Json& kJsonData) {
  if (!kJsonData.is_object()) {
    pf::Log::Error("[Player.OnLogin] Invalid player json data.");
    return;
  }
  // The constructor subscribes before the data is read. The instance stays local until the read
  // succeeds, so a failure discards it whole.
  std::unique_ptr<MainPlayer> player(new MainPlayer());
  std::string err;
  if (!JsonMapper::Overwrite(kJsonData, *player, err)) {
    // The half-built instance goes with its subscriptions; the previous one stays current.
    pf::Log::Error(pf::Cat("[Player.OnLogin] Invalid player json data. ", err));
    return;
  }
  player->m_bIsInit = true;
  // The new player is put in place before the old one is retired, and UpdatePlayerInfo comes last
  // so that it runs with the new player current.
  std::unique_ptr<MainPlayer> previous = std::move(s_pInstance);
  s_pInstance = std::move(player);
  if (previous) Retire(std::move(previous));
  PlayerServices::UpdatePlayerInfo();
}

void MainPlayer::Retire(std::unique_ptr<MainPlayer> previous) {
  // Must happen now and not at destruction, or the old instance would go on merging pushes until
  // the end of the frame.
  previous->m_kSubscriptions.clear();
  // Handles to it (Lua's among them) read null from now on.
  previous->ReleaseRefs();
  // Events it fired earlier in this drain are still queued with it as sender: it lives on
  // until the end of the frame. Without a world no frame ends; it stays until one does.
  s_kRetired.push_back(std::move(previous));
  // The pending callback empties the whole list, so it will take this instance along with the
  // earlier ones.
  if (s_kReleaseRetired.active()) return;
  if (pf::World* world = pf::World::Current()) {
    s_kReleaseRetired = world->OnPhase(pf::FramePhase::EndOfFrame, [] {
      // Makes the callback run once and lets the next Retire schedule a new one.
      s_kReleaseRetired.Reset();
      // The list is moved to a local first, so the instances are destroyed on leaving the
      // callback, when s_kRetired is already empty. The clear is needed because a moved-from
      // vector has no specified content.
      std::vector<std::unique_ptr<MainPlayer>> released = std::move(s_kRetired);
      s_kRetired.clear();
    });
  }
}

// Returns null for a missing element as well as for a JSON null, so callers need one test. The
// cast is unchecked: use it only for ids whose events are NetworkEventArgs. The pointer leads into
// the event's data and must not be kept after the handler returns.
const MainPlayer::Json* MainPlayer::PayloadItem(pf::BaseEventArgs& e, size_t index) {
  const auto& data = static_cast<NetworkEventArgs&>(e).Data();
  if (index >= data.size() || data[index].is_null()) return nullptr;
  return &data[index];
}

void MainPlayer::LogBadValue(const char* where, std::string_view key, const std::string& err) {
  pf::Log::Error(pf::Cat(where, " Bad value for key:", key, " ", err));
}

// --- Player-level merges -----------------------------------------------------------------

void MainPlayer::OnPlayerDataChange(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) UpdatePlayerData(*item);
}

// Merges a partial update: absent keys leave their fields alone, and a bad value is logged without
// stopping the keys after it. Events are fired per key and not combined, so a push with both
// "points" and "power" fires PointsChangedArgs twice.
void MainPlayer::UpdatePlayerData(const Json& jsonData) {
  if (!jsonData.is_object()) {
    pf::Log::Error("[MainPlayer.UpdatePlayerData] The data is not an object.");
    return;
  }
  constexpr const char* where = "[MainPlayer.UpdatePlayerData]";
  // True only when the key is present and its value was read, so the events below are not fired
  // for absent or bad values.
  auto read = [&](const char* key, auto& field) -> bool {
    auto it = jsonData.find(key);
    if (it == jsonData.end()) return false;
    std::string err;
    if (!JsonMapper::Read(*it, field, err)) {
      LogBadValue(where, key, err);
      return false;
    }
    return true;
  };
  if (read("points", points)) Fire(PointsChangedArgs::Create());
  if (read("power", power)) Fire(PointsChangedArgs::Create());
  if (read("map_mark", map_mark)) Fire(MapMaskChangedArgs::Create());
  if (read("occupy_rewards", occupy_rewards)) Fire(OccupyRewardChangedArgs::Create());
  // Goes through TextOf rather than read, so a null clears the text instead of counting as a bad
  // value; "name" below does the same.
  if (auto it = jsonData.find("desc"); it != jsonData.end()) desc = TextOf(*it);
  read("gid", gid);
  if (auto it = jsonData.find("heros"); it != jsonData.end()) SetHeroChanged(*it);
  if (read("grids_limit", grids_limit)) Fire(PlayerPersonalInfoChangedArgs::Create());
  read("applying_groups", applying_groups);
  if (auto it = jsonData.find("city_pos"); it != jsonData.end()) {
    std::string err;
    if (!JsonMapper::ReadPosition(*it, city_pos, err)) LogBadValue(where, "city_pos", err);
  }
  if (auto it = jsonData.find("name"); it != jsonData.end()) {
    name = TextOf(*it);
    Fire(PlayerPersonalInfoChangedArgs::Create());
  }
  if (read("icon", icon)) Fire(PlayerPersonalInfoChangedArgs::Create());
  if (read("tutorial", tutorial)) Fire(TutorialChangedEventArgs::Create());
}

void MainPlayer::OnAvatarData(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  if (!item->is_object()) {
    pf::Log::Error("[MainPlayer.UpdateAvatarData] The data is not an object.");
    return;
  }
  for (auto it = item->begin(); it != item->end(); ++it) {
    // A null leaves the field as it is here, whereas UpdatePlayerData takes a null name as empty
    // text.
    if (it.key().empty() || it.value().is_null()) continue;
    UpdateAvatarData(it.key(), it.value());
  }
}

// Reads the value into the field through the mapper's field names and fires no event. For example,
// "group_map_mark" is read into group_mark.
void MainPlayer::UpdateAvatarData(std::string_view key, const Json& value) {
  if (key == "name") {
    name = TextOf(value);
    return;
  }
  // Avatar key -> field; two keys differ from their field names. Other keys are ignored.
  static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
      {"heros", "heros"},
      {"troops", "troops"},
      {"grids", "grids"},
      {"gid", "gid"},
      {"group_grids", "groupGrids"},
      {"city_pos", "city_pos"},
      {"grids_limit", "grids_limit"},
      {"power", "power"},
      {"points", "points"},
      {"buildings", "buildings"},
      {"bag", "bag"},
      {"equip_bag", "equip_bag"},
      {"skill_bag", "skill_bag"},
      {"group_map_mark", "group_mark"},
  };
  for (const auto& [avatarKey, field] : kFields) {
    if (avatarKey != key) continue;
    std::string err;
    if (!JsonMapper::ReadField(*this, field, value, err)) LogBadValue("[MainPlayer.UpdateAvatarData]", key, err);
    return;
  }
}

void MainPlayer::OnChangedName(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  // TextOf is not needed, as PayloadItem has already ruled out null.
  name = JsonText::Text(*item);
  PlayerServices::UpdatePlayerInfo();
}

void MainPlayer::OnPointChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  UpdatePoint(*item);
  // Fired here once per push, because UpdatePoints with JSON fires nothing itself. It goes out
  // even when some entries were rejected.
  Fire(PointsChangedArgs::Create());
}

void MainPlayer::UpdatePoint(const Json& json) { UpdatePoints(json); }

void MainPlayer::UpdatePoints(const Json& json) {
  constexpr const char* where = "[MainPlayer.UpdatePoints]";
  if (!json.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is not an object."));
    return;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key.empty() || value.is_null()) continue;
    // This key sits among the point names but holds a time, so it must be taken out before the
    // name lookup. A value that does not read as a number is parsed from its text.
    if (key == "last_update_ts") {
      int64_t ts = 0;
      std::string err;
      points.last_update_ts = JsonMapper::Read(value, ts, err) ? ts : UT_Helper::ParseLong(JsonText::Text(value));
      continue;
    }
    // Serves two ends: it shows that the name is known, and it supplies the parts that the push
    // leaves out.
    const PointsValueDef* stored = points.Get(key);
    if (stored == nullptr) {
      pf::Log::Error(Points::UnknownNameError(key));
      continue;
    }
    PointsValueDef parsed;
    std::string err;
    if (!JsonMapper::Read(value, parsed, err)) {
      LogBadValue(where, key, err);
      continue;
    }
    // An absent part and a sent 0 look alike in parsed, so presence is tested on the JSON. With
    // 50, 3 and 100 stored for cur, growth and limit, {"cur":-5} gives 0, 3 and 100: negatives
    // become 0 and the rest is kept.
    const int32_t cur = value.contains("cur") ? std::max(0, parsed.cur) : stored->cur;
    const int32_t growth = value.contains("growth") ? std::max(0, parsed.growth) : stored->growth;
    const int32_t limit = value.contains("limit") ? std::max(0, parsed.limit) : stored->limit;
    points.Set(key, cur, growth, limit);
  }
}

void MainPlayer::UpdatePoints(const hm::Points& newPoints) { points = newPoints; }

void MainPlayer::UpdatePoints(std::string_view pointName, int32_t curValue) {
  const PointsValueDef* stored = points.Get(pointName);
  if (stored == nullptr) {
    pf::Log::Error(Points::UnknownNameError(pointName));
    return;
  }
  // An unchanged value returns early, so listeners are not told of a change that did not happen.
  if (stored->cur == curValue) return;
  points.Set(pointName, curValue, stored->growth, stored->limit);
  Fire(PointsChangedArgs::Create());
}

void MainPlayer::UpdateTutorial(std::string_view kJson) {
  std::string err;
  if (!JsonMapper::ParseText(kJson, tutorial, err)) LogBadValue("[MainPlayer.UpdateTutorial]", "tutorial", err);
}

void MainPlayer::UpdateBuildingEdifice(std::string_view kJson) {
  std::string err;
  // Empty text is skipped without an error and leaves the list as it is; UpdateBuildingQueue does
  // the same.
  if (!kJson.empty() && !JsonMapper::ParseText(kJson, buildings.edifice, err))
    LogBadValue("[MainPlayer.UpdateBuildingEdifice]", "edifice", err);
}

void MainPlayer::UpdateBuildingQueue(std::string_view kJson) {
  std::string err;
  if (!kJson.empty() && !JsonMapper::ParseText(kJson, buildings.queue, err))
    LogBadValue("[MainPlayer.UpdateBuildingQueue]", "queue", err);
}

// The edifice list holds config row ids, so the type is found by looking up each row. Ids without
// a row are skipped, the first match in list order wins, and null means that there is no list or
// no such building.
const BuildingsConfig* MainPlayer::GetBuildConfig(CityBuildType eType) const {
  if (!buildings.edifice) return nullptr;
  for (int32_t rowId : *buildings.edifice) {
    const BuildingsConfig* row = PlayerServices::Building(rowId);
    if (row != nullptr && row->buildType == static_cast<int32_t>(eType)) return row;
  }
  return nullptr;
}

void MainPlayer::OnTrialChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr || !item->is_object()) return;
  constexpr const char* where = "[MainPlayer.OnTrialChanged]";
  // Stays 0 when the push has no acc_exp, which makes the percentage below 0.
  int64_t acc = 0;
  if (auto it = item->find("acc_exp"); it != item->end()) {
    const auto parsed = JsonText::IntFromText(*it);
    if (!parsed) {
      pf::Log::Error(pf::Cat(where, " Bad acc_exp: ", it->dump()));
      return;
    }
    acc = *parsed;
  }
  // The maximum is kept in the Lua config and fetched on each push. Without a usable value nothing
  // is stored, so the previous percentage stays.
  const auto maxResult = PlayerServices::DoString(
      "return GameConfig:GetInstance():GetConfig(\"parameters\", \"Active_Tower_MaxExp\")");
  if (!maxResult) {
    pf::Log::Error(pf::Cat(where, " Active_Tower_MaxExp has no value."));
    return;
  }
  const auto maxExp = JsonText::LongFromText(*maxResult);
  // Accepts 0 to 4294967295, the range of an unsigned 32-bit number.
  if (!maxExp || *maxExp < 0 || *maxExp > std::numeric_limits<uint32_t>::max()) {
    pf::Log::Error(pf::Cat(where, " Bad Active_Tower_MaxExp: ", maxResult->dump()));
    return;
  }
  float percent = 0;
  // A maximum of 0 cannot be divided by: the pool then counts as full as soon as there is some
  // experience, and as empty otherwise.
  if (*maxExp == 0) {
    percent = acc > 0 ? 1.0f : 0.0f;
  } else {
    // Divided as doubles and narrowed afterwards. With a maximum of 600, 150 gives 0.25, 900 is
    // held at 1 and a negative amount at 0.
    percent = std::clamp(static_cast<float>(static_cast<double>(acc) / static_cast<double>(*maxExp)),
                         0.0f, 1.0f);
  }
  // Stored before the used times are read, so a bad count there still leaves the new percentage in
  // place.
  m_fTrialExpPoolPercent = percent;
  if (auto it = item->find("gold_monster_used_times"); it != item->end()) {
    const auto used = JsonText::IntFromText(*it);
    if (!used) {
      pf::Log::Error(pf::Cat(where, " Bad gold_monster_used_times: ", it->dump()));
      return;
    }
    m_iGoldMonsterUsedTimes = *used;
  }
}

}  // namespace hm
