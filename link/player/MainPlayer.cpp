#include "link/player/MainPlayer.h"

#include <algorithm>
#include <limits>

#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/Parameter.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/TiledRecord.h"
#include "foundation/utility/UT_Helper.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/PlayerJson.h"
#include "link/player/PlayerServices.h"
#include "link/player/WorldMapHooks.h"
#include "platform/core/Log.h"
#include "platform/framework/EventBus.h"

namespace hm {

std::unique_ptr<MainPlayer> MainPlayer::s_pInstance;

namespace {

constexpr const char* kTroopMissing = "[MainPlayer.UpdateTroop] Can not found troop data with id:";

void LogBadValue(const char* where, std::string_view key, const std::string& err) {
  pf::Log::Error(pf::Cat(where, " Bad value for key:", key, " ", err));
}

// Reads `value` into `field`; the field keeps its value when the JSON does not convert.
template <class T>
bool ReadInto(const nlohmann::ordered_json& value, T& field, std::string& err) {
  T parsed{};
  if (!PlayerJson::Read(value, parsed, err)) return false;
  field = std::move(parsed);
  return true;
}

// Parses JSON text into `field`; logs and keeps the field when the text does not convert.
template <class T>
void ParseInto(std::string_view text, T& field, const char* where, const char* key) {
  T parsed{};
  std::string err;
  if (!PlayerJson::ParseText(text, parsed, err)) {
    LogBadValue(where, key, err);
    return;
  }
  field = std::move(parsed);
}

// The cell key of a [column, row] payload; logs and gives nullopt for anything else.
std::optional<std::string> CellKeyOf(const nlohmann::ordered_json& position, const char* where) {
  const auto pos = PlayerJson::Position(position);
  if (!pos) {
    LogBadValue(where, "position", position.dump());
    return std::nullopt;
  }
  return PlayerJson::CellKey((*pos)[0], (*pos)[1]);
}

// The troop a push updates; logs and gives null when the player has no such troop.
Troop* TroopToUpdate(std::optional<PlayerMap<Troop>>& troops, std::string_view guid) {
  const std::string key(guid);
  if (!troops || !troops->ContainsKey(key)) {
    pf::Log::Error(pf::Cat(kTroopMissing, guid));
    return nullptr;
  }
  return &(*troops)[key];
}

const Hero* HeroOf(const std::optional<PlayerMap<Hero>>& heros, int64_t guid) {
  return heros ? heros->TryGetValue(std::to_string(guid)) : nullptr;
}

}  // namespace

// --- Lifecycle ---------------------------------------------------------------------------

MainPlayer::MainPlayer() {
  m_pBus = PlayerServices::Bus();
  if (m_pBus == nullptr) {
    pf::Log::Error("[MainPlayer] No event service: pushes are not merged.");
    return;
  }
  m_kBusLife = m_pBus->LifeToken();
  using T = EventTag;
  Subscribe(static_cast<int>(T::troop_changed), &MainPlayer::OnTroopChanged);
  Subscribe(static_cast<int>(T::grid_changed), &MainPlayer::OnGridChanged);
  Subscribe(static_cast<int>(T::chg_group_grid), &MainPlayer::OnGroupGridChanged);
  Subscribe(static_cast<int>(T::add_grid), &MainPlayer::OnAddGrid);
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

void MainPlayer::Subscribe(int eventId, void (MainPlayer::*handler)(void*, pf::BaseEventArgs&)) {
  // Owner `this` and the event id tell the handlers apart; one method may serve several ids.
  m_kSubscriptions.emplace_back(
      *m_pBus, eventId,
      pf::EventHandler(this, [this, handler](void* sender, pf::BaseEventArgs& e) {
        (this->*handler)(sender, e);
      }));
}

void MainPlayer::Fire(pf::BaseEventArgs* e) {
  if (m_pBus != nullptr && !m_kBusLife.expired()) {
    m_pBus->Fire(this, e);
  } else {
    pf::ReferencePool::Release(e);
  }
}

void MainPlayer::OnLogin(std::string_view kJsonData) {
  if (kJsonData.empty()) {
    pf::Log::Error("[Player.OnLogin] Invalid player json data.");
    return;
  }
  Json json = Json::parse(kJsonData, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    pf::Log::Error("[Player.OnLogin] Invalid player json data.");
    return;
  }
  std::unique_ptr<MainPlayer> player(new MainPlayer());
  std::string err;
  if (!PlayerJson::Overwrite(json, *player, err)) {
    // The half-built instance goes with its subscriptions; the previous one stays current.
    pf::Log::Error(pf::Cat("[Player.OnLogin] Invalid player json data. ", err));
    return;
  }
  player->m_bIsInit = true;
  std::unique_ptr<MainPlayer> previous = std::move(s_pInstance);
  if (previous) previous->m_kSubscriptions.clear();
  s_pInstance = std::move(player);
  previous.reset();
  PlayerServices::UpdatePlayerInfo();
}

const MainPlayer::Json* MainPlayer::PayloadItem(pf::BaseEventArgs& e, size_t index) {
  const auto& data = static_cast<NetworkEventArgs&>(e).Data();
  if (index >= data.size() || data[index].is_null()) return nullptr;
  return &data[index];
}

// --- Player-level merges -----------------------------------------------------------------

void MainPlayer::OnPlayerDataChange(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) UpdatePlayerData(*item);
}

void MainPlayer::UpdatePlayerData(const Json& jsonData) {
  if (!jsonData.is_object()) {
    pf::Log::Error("[MainPlayer.UpdatePlayerData] The data is not an object.");
    return;
  }
  constexpr const char* where = "[MainPlayer.UpdatePlayerData]";
  auto read = [&](const char* key, auto& field) -> bool {
    auto it = jsonData.find(key);
    if (it == jsonData.end()) return false;
    std::string err;
    if (!ReadInto(*it, field, err)) {
      LogBadValue(where, key, err);
      return false;
    }
    return true;
  };
  if (read("points", points)) Fire(PointsChangedArgs::Create());
  if (read("power", power)) Fire(PointsChangedArgs::Create());
  if (read("map_mark", map_mark)) Fire(MapMaskChangedArgs::Create());
  if (read("occupy_rewards", occupy_rewards)) Fire(OccupyRewardChangedArgs::Create());
  if (auto it = jsonData.find("desc"); it != jsonData.end()) desc = PlayerJson::Text(*it);
  read("gid", gid);
  if (auto it = jsonData.find("heros"); it != jsonData.end()) SetHeroChanged(*it);
  if (read("grids_limit", grids_limit)) Fire(PlayerPersonalInfoChangedArgs::Create());
  read("applying_groups", applying_groups);
  if (auto it = jsonData.find("city_pos"); it != jsonData.end()) {
    if (auto pos = PlayerJson::Position(*it)) {
      city_pos = std::move(pos);
    } else {
      LogBadValue(where, "city_pos", "expected [column, row]");
    }
  }
  if (auto it = jsonData.find("name"); it != jsonData.end()) {
    name = PlayerJson::Text(*it);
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
    if (it.key().empty() || it.value().is_null()) continue;
    UpdateAvatarData(it.key(), it.value().dump());
  }
}

void MainPlayer::UpdateAvatarData(std::string_view key, std::string_view value) {
  constexpr const char* where = "[MainPlayer.UpdateAvatarData]";
  const Json json = Json::parse(value, nullptr, false);
  auto parse = [&](auto& field) {
    std::string err;
    if (json.is_discarded()) {
      LogBadValue(where, key, "not JSON text");
    } else if (!ReadInto(json, field, err)) {
      LogBadValue(where, key, err);
    }
  };
  auto number = [&](auto& field) {
    const auto parsed = PlayerJson::LongFromString(value);
    using F = std::remove_reference_t<decltype(field)>;
    if (!parsed || *parsed < std::numeric_limits<F>::min() || *parsed > std::numeric_limits<F>::max()) {
      LogBadValue(where, key, "expected decimal text");
      return;
    }
    field = static_cast<F>(*parsed);
  };
  if (key == "name") {
    name = (!json.is_discarded() && json.is_string()) ? json.get<std::string>() : std::string(value);
  } else if (key == "heros") {
    parse(heros);
  } else if (key == "troops") {
    parse(troops);
  } else if (key == "grids") {
    parse(grids);
  } else if (key == "gid") {
    number(gid);
  } else if (key == "group_grids") {
    parse(groupGrids);
  } else if (key == "city_pos") {
    parse(city_pos);
  } else if (key == "grids_limit") {
    number(grids_limit);
  } else if (key == "power") {
    number(power);
  } else if (key == "points") {
    parse(points);
  } else if (key == "buildings") {
    parse(buildings);
  } else if (key == "bag") {
    parse(bag);
  } else if (key == "equip_bag") {
    parse(equip_bag);
  } else if (key == "skill_bag") {
    parse(skill_bag);
  } else if (key == "group_map_mark") {
    parse(group_mark);
  }
}

void MainPlayer::OnChangedName(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  name = PlayerJson::Text(*item);
  PlayerServices::UpdatePlayerInfo();
}

void MainPlayer::OnPointChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  UpdatePoint(*item);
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
    if (key == "last_update_ts") {
      points.last_update_ts = UT_Helper::ParseLong(PlayerJson::Text(value));
      continue;
    }
    const PointsValueDef* stored = points.Get(key);
    if (stored == nullptr) {
      pf::Log::Error(Points::UnknownNameError(key));
      continue;
    }
    PointsValueDef parsed;
    std::string err;
    if (!PlayerJson::Read(value, parsed, err)) {
      LogBadValue(where, key, err);
      continue;
    }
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
  if (stored->cur == curValue) return;
  points.Set(pointName, curValue, stored->growth, stored->limit);
  Fire(PointsChangedArgs::Create());
}

void MainPlayer::UpdateTutorial(std::string_view kJson) {
  ParseInto(kJson, tutorial, "[MainPlayer.UpdateTutorial]", "tutorial");
}

void MainPlayer::UpdateBuildingEdifice(std::string_view kJson) {
  if (!kJson.empty()) ParseInto(kJson, buildings.edifice, "[MainPlayer.UpdateBuildingEdifice]", "edifice");
}

void MainPlayer::UpdateBuildingQueue(std::string_view kJson) {
  if (!kJson.empty()) ParseInto(kJson, buildings.queue, "[MainPlayer.UpdateBuildingQueue]", "queue");
}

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
  int64_t acc = 0;
  if (auto it = item->find("acc_exp"); it != item->end()) {
    const auto parsed = PlayerJson::IntFromText(*it);
    if (!parsed) {
      pf::Log::Error(pf::Cat(where, " Bad acc_exp: ", it->dump()));
      return;
    }
    acc = *parsed;
  }
  const auto maxResult = PlayerServices::DoString(
      "return GameConfig:GetInstance():GetConfig(\"parameters\", \"Active_Tower_MaxExp\")");
  if (!maxResult) {
    pf::Log::Error(pf::Cat(where, " Active_Tower_MaxExp has no value."));
    return;
  }
  const auto maxExp = PlayerJson::LongFromText(*maxResult);
  if (!maxExp || *maxExp < 0 || *maxExp > std::numeric_limits<uint32_t>::max()) {
    pf::Log::Error(pf::Cat(where, " Bad Active_Tower_MaxExp: ", maxResult->dump()));
    return;
  }
  float percent = 0;
  if (*maxExp == 0) {
    percent = acc > 0 ? 1.0f : 0.0f;
  } else {
    percent = std::clamp(static_cast<float>(static_cast<double>(acc) / static_cast<double>(*maxExp)),
                         0.0f, 1.0f);
  }
  m_fTrialExpPoolPercent = percent;
  if (auto it = item->find("gold_monster_used_times"); it != item->end()) {
    const auto used = PlayerJson::IntFromText(*it);
    if (!used) {
      pf::Log::Error(pf::Cat(where, " Bad gold_monster_used_times: ", it->dump()));
      return;
    }
    m_iGoldMonsterUsedTimes = *used;
  }
}

// --- Troops ------------------------------------------------------------------------------

void MainPlayer::OnTroopChanged(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  if (!item->is_object()) {
    pf::Log::Error("[MainPlayer.OnTroopChanged] The data is not an object.");
    return;
  }
  for (auto it = item->begin(); it != item->end(); ++it) UpdateTroop(it.key(), it.value());
}

void MainPlayer::UpdateTroop(std::string_view troop_guid, const Json& data) {
  Troop* found = TroopToUpdate(troops, troop_guid);
  if (found == nullptr) return;
  constexpr const char* where = "[MainPlayer.UpdateTroop]";
  if (!data.is_object()) {
    LogBadValue(where, troop_guid, "the troop data is not an object");
    return;
  }
  Troop& troop = *found;
  PlayerJsonScalars::Copy(data, troop);

  for (auto it = data.begin(); it != data.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key.empty() || value.is_null()) continue;
    std::string err;
    bool ok = true;
    auto read = [&](auto& field) { ok = ReadInto(value, field, err); };
    auto position = [&](std::optional<std::vector<int32_t>>& field) {
      std::vector<int32_t> pos;
      ok = PlayerJson::Read(value, pos, err);
      if (ok && pos.size() < 2) {
        ok = false;
        err = "expected [column, row]";
      }
      if (ok) field = std::vector<int32_t>{pos[0], pos[1]};
    };
    if (key == "aid") {
      read(troop.aid);
    } else if (key == "guid") {
      read(troop.guid);
    } else if (key == "name") {
      read(troop.name);
    } else if (key == "type") {
      read(troop.type);
    } else if (key == "arm_type") {
      read(troop.arm_type);
    } else if (key == "status") {
      read(troop.status);
    } else if (key == "route") {
      troop.route = value;
    } else if (key == "morale") {
      read(troop.morale);
    } else if (key == "siege") {
      read(troop.siege);
    } else if (key == "speed") {
      read(troop.speed);
    } else if (key == "cur_pos") {
      position(troop.cur_pos);
    } else if (key == "hurt_end_time") {
      read(troop.hurt_end_time);
    } else if (key == "prev_pos") {
      position(troop.prev_pos);
    } else if (key == "city_pos") {
      position(troop.city_pos);
    } else if (key == "deploy_pos") {
      position(troop.deploy_pos);
    } else if (key == "heros") {
      read(troop.heros);
    } else if (key == "status_data") {
      troop.status_data = value;
    } else if (key == "prev_status_data") {
      troop.prev_status_data = value;
    } else if (key == "deploy_time") {
      read(troop.deploy_time);
    } else if (key == "action_type") {
      read(troop.action_type);
    } else if (key == "is_completed_back") {
      read(troop.is_completed_back);
    } else {
      pf::Log::Error(pf::Cat("[MainPlayer.UpdateTroop] Can not found attribute from Troop. key:", key,
                             "Value:", value.dump()));
    }
    if (!ok) LogBadValue(where, key, err);
  }
  Fire(TroopChangedArgs::Create(UT_Helper::ParseLong(troop_guid)));
}

void MainPlayer::OnDynamicUnits(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr || !item->is_object()) return;
  for (auto it = item->begin(); it != item->end(); ++it) {
    const Json& unit = it.value();
    if (!unit.is_object() || !unit.contains("type")) continue;
    const auto guid = unit.contains("guid") ? PlayerJson::LongFromText(unit["guid"]) : std::nullopt;
    const auto aid = unit.contains("aid") ? PlayerJson::IntFromText(unit["aid"]) : std::nullopt;
    if (!guid || !aid) {
      pf::Log::Error(pf::Cat("[MainPlayer.OnDynamicUnits] Bad unit ", it.key(), ": ", unit.dump()));
      continue;
    }
    if (*aid == id) UpdateTroopPos(std::to_string(*guid), unit);
  }
}

void MainPlayer::UpdateTroopPos(std::string_view troop_guid, const Json& data) {
  Troop* found = TroopToUpdate(troops, troop_guid);
  if (found == nullptr) return;
  constexpr const char* where = "[MainPlayer.UpdateTroopPos]";
  if (!data.is_object()) {
    LogBadValue(where, troop_guid, "the unit data is not an object");
    return;
  }
  Troop& troop = *found;
  if (auto it = data.find("cur_pos"); it != data.end()) {
    if (auto pos = PlayerJson::Position(*it)) {
      troop.cur_pos = std::move(pos);
    } else {
      LogBadValue(where, "cur_pos", "expected [column, row]");
    }
  }
  if (auto it = data.find("deploy_pos"); it != data.end() && !it->is_null()) {
    if (auto pos = PlayerJson::Position(*it)) {
      troop.deploy_pos = std::move(pos);
    } else {
      LogBadValue(where, "deploy_pos", "expected [column, row]");
    }
  } else {
    troop.deploy_pos.reset();
  }
  if (auto it = data.find("morale"); it != data.end()) {
    std::string err;
    if (!ReadInto(*it, troop.morale, err)) LogBadValue(where, "morale", err);
  }
  if (auto it = data.find("route"); it != data.end() && !it->is_null()) {
    troop.route = *it;
  } else {
    troop.route = nullptr;
  }
  if (auto it = data.find("status"); it != data.end()) {
    if (auto status = PlayerJson::IntFromText(*it)) {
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

void MainPlayer::UpdateTroopCurPos(std::string_view troopGuid, const std::vector<int32_t>& curPos) {
  const std::string guidKey(troopGuid);
  if (!troops || !troops->ContainsKey(guidKey)) return;
  (*troops)[guidKey].cur_pos = curPos;
  pf::Log::Info(pf::Cat("UpdateTroopCurPos:", troopGuid, "  最新位置：", curPos.size() > 0 ? curPos[0] : 0, ",",
                        curPos.size() > 1 ? curPos[1] : 0));
  Fire(TroopChangedArgs::Create(UT_Helper::ParseLong(troopGuid)));
}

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

Troop* MainPlayer::GetTroop(int64_t guid) {
  return const_cast<Troop*>(static_cast<const MainPlayer*>(this)->GetTroop(guid));
}

bool MainPlayer::IsPlayerTroop(int64_t guid) const {
  const Troop* troop = GetTroop(guid);
  return troop != nullptr && troop->guid > 0;
}

std::vector<int64_t> MainPlayer::GetTroopIDList() const {
  std::vector<int64_t> ids;
  if (!troops) return ids;
  for (const auto& [key, troop] : *troops)
    if (troop.guid > 0) ids.push_back(troop.guid);
  std::stable_sort(ids.begin(), ids.end(), [](int64_t a, int64_t b) {
    return UT_Helper::GetTroopIndex(a) < UT_Helper::GetTroopIndex(b);
  });
  return ids;
}

int32_t MainPlayer::GetTroopPower(int64_t guid) const {
  const Troop* troop = GetTroop(guid);
  if (troop == nullptr || !troop->heros) return 0;
  int32_t lowest = 9999;
  for (const auto& slot : *troop->heros) {
    if (!slot) continue;
    const Hero* hero = GetHero(std::to_string(slot->guid));
    if (hero != nullptr) lowest = std::min(lowest, hero->power);
  }
  return lowest == 9999 ? 0 : lowest;
}

namespace {

template <class F>
int32_t SumSlots(const Troop* troop, F TroopHero::*field) {
  if (troop == nullptr || troop->aid <= 0 || !troop->heros || troop->heros->empty()) return 0;
  int64_t sum = 0;
  for (const auto& slot : *troop->heros)
    if (slot) sum += (*slot).*field;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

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
  for (size_t i = bLeaderHurt ? 0 : 1; i < troop->heros->size(); ++i) {
    const auto& slot = (*troop->heros)[i];
    if (!slot) continue;
    const Hero* hero = HeroOf(heros, slot->guid);
    if (hero == nullptr) continue;
    if (hero->hurt_end_time >= 1000 && now < hero->hurt_end_time / 1000) return true;
  }
  return false;
}

int64_t MainPlayer::GetTroopHurtTime(std::string_view troop_guid) const {
  const Troop* troop = FindTroop(troop_guid);
  if (troop == nullptr || !troop->heros) return 0;
  int64_t latest = 0;
  for (const auto& slot : *troop->heros) {
    if (!slot) continue;
    const Hero* hero = HeroOf(heros, slot->guid);
    if (hero != nullptr) latest = std::max(latest, hero->hurt_end_time / 1000);
  }
  return latest;
}

int32_t MainPlayer::MarchPowerThreshold() const {
  constexpr int32_t kMinHeroPower = 15;
  constexpr int32_t kNoviceHeroPower = 8;
  constexpr int64_t kNoviceWindow = 172800;
  const int64_t sinceJoin = PlayerServices::ServerSeconds() - PlayerServices::JoinServerTime();
  return sinceJoin <= kNoviceWindow ? kNoviceHeroPower : kMinHeroPower;
}

bool MainPlayer::IsTroopPowerLimit(std::string_view troop_guid) const {
  const Troop* troop = FindTroop(troop_guid);
  if (troop == nullptr || !troop->heros) return false;
  const int32_t threshold = MarchPowerThreshold();
  for (const auto& slot : *troop->heros) {
    if (!slot) continue;
    const Hero* hero = HeroOf(heros, slot->guid);
    if (hero != nullptr && hero->power < threshold) return true;
  }
  return false;
}

int64_t MainPlayer::IsTroopRecover(std::string_view troop_guid) const {
  const Troop* troop = FindTroop(troop_guid);
  if (troop == nullptr || !troop->heros) return 0;
  int64_t latest = 0;
  for (const auto& slot : *troop->heros) {
    if (!slot) continue;
    const Hero* hero = HeroOf(heros, slot->guid);
    if (hero != nullptr && hero->wild_add) latest = std::max(latest, hero->wild_add->end_ts);
  }
  return latest;
}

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

// --- Territory and marks -----------------------------------------------------------------

bool MainPlayer::StoreGrid(PlayerMap<Grid>& map, std::string_view key, const Json& data,
                           const char* where) {
  const std::string k(key);
  if (data.is_string()) {
    map.Remove(k);
    return true;
  }
  Grid grid;
  std::string err;
  if (!PlayerJson::Read(data, grid, err)) {
    LogBadValue(where, key, err);
    return false;
  }
  map[k] = std::move(grid);
  return true;
}

void MainPlayer::UpdateGrid(std::string_view key, const Json& data) {
  StoreGrid(grids, key, data, "[MainPlayer.UpdateGrid]");
}

void MainPlayer::UpdateGroupGrid(std::string_view key, const Json& data) {
  StoreGrid(groupGrids, key, data, "[MainPlayer.UpdateGroupGrid]");
}

Grid MainPlayer::GetGrid(std::string_view key) const {
  const Grid* grid = grids.TryGetValue(std::string(key));
  return grid != nullptr ? *grid : Grid{};
}

Grid MainPlayer::GetGroupGrid(std::string_view key) const {
  const Grid* grid = groupGrids.TryGetValue(std::string(key));
  return grid != nullptr ? *grid : Grid{};
}

void MainPlayer::OnAddGrid(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  if (!item->is_object()) {
    pf::Log::Error("[MainPlayer.OnAddGrid] The data is not an object.");
    return;
  }
  for (auto it = item->begin(); it != item->end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (!value.is_string()) {
      // Check the value first, so the map never hears of a cell that is then not recorded.
      Grid probe;
      std::string err;
      if (!PlayerJson::Read(value, probe, err)) {
        LogBadValue("[MainPlayer.OnAddGrid]", key, err);
        continue;
      }
    }
    if (!grids.ContainsKey(key)) {
      AddGridArgsKey* args = AddGridArgsKey::Create(key);
      WorldMapHooks::OnAddGrid(this, *args);
      pf::ReferencePool::Release(args);
    }
    UpdateGrid(key, value);
    Fire(GridChangedArgsKey::Create(key));
  }
}

void MainPlayer::OnGridChanged(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) GridChanged(*item);
}

void MainPlayer::GridChanged(const Json& jsonData) {
  constexpr const char* where = "[MainPlayer.GridChanged]";
  if (jsonData.is_array()) {
    for (const Json& element : jsonData) {
      if (const auto key = CellKeyOf(element, where)) grids.Remove(*key);
    }
    return;
  }
  if (!jsonData.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is neither an array nor an object."));
    return;
  }
  for (auto it = jsonData.begin(); it != jsonData.end(); ++it) {
    if (StoreGrid(grids, it.key(), it.value(), where)) Fire(GridChangedArgsKey::Create(it.key()));
  }
  Fire(GridChangedArgs::Create());
}

void MainPlayer::OnGroupGridChanged(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) GroupGridChanged(*item);
}

void MainPlayer::GroupGridChanged(const Json& jsonData) {
  constexpr const char* where = "[MainPlayer.GroupGridChanged]";
  if (jsonData.is_array()) return;
  if (!jsonData.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is neither an array nor an object."));
    return;
  }
  for (auto it = jsonData.begin(); it != jsonData.end(); ++it) {
    if (StoreGrid(groupGrids, it.key(), it.value(), where))
      Fire(GroupGridChangedArgsKey::Create(it.key()));
  }
  Fire(GroupGridChangedArgs::Create());
}

void MainPlayer::OnAddMark(void*, pf::BaseEventArgs& e) {
  constexpr const char* where = "[MainPlayer.OnAddMark]";
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  const auto key = CellKeyOf(*position, where);
  if (!key) return;
  MapMark mark;
  const Json* markJson = PayloadItem(e, 1);
  std::string err;
  if (markJson == nullptr || !PlayerJson::Read(*markJson, mark, err)) {
    LogBadValue(where, "mark", markJson == nullptr ? "missing" : err);
    return;
  }
  // A second mark on the same cell replaces the first.
  map_mark[*key] = std::move(mark);
  Fire(MapMaskChangedArgs::Create());
}

void MainPlayer::OnDelMark(void*, pf::BaseEventArgs& e) {
  if (const Json* position = PayloadItem(e, 0)) {
    if (const auto key = CellKeyOf(*position, "[MainPlayer.OnDelMark]")) map_mark.Remove(*key);
  }
  Fire(MapMaskChangedArgs::Create());
}

void MainPlayer::OnSetGroupMark(void*, pf::BaseEventArgs& e) {
  constexpr const char* where = "[MainPlayer.OnSetGroupMark]";
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  const auto cell = CellKeyOf(*position, where);
  if (!cell) return;
  const std::string& key = *cell;
  auto text = [&](size_t index) -> std::string {
    const Json* item = PayloadItem(e, index);
    return item != nullptr ? PlayerJson::Text(*item) : std::string();
  };
  auto integer = [&](size_t index, const char* what) -> int32_t {
    const Json* item = PayloadItem(e, index);
    const auto value = item != nullptr ? PlayerJson::IntFromText(*item) : std::nullopt;
    if (!value) LogBadValue(where, what, item != nullptr ? item->dump() : "missing");
    return value.value_or(0);
  };
  GroupMark mark;
  mark.title = text(1);
  mark.type = integer(2, "type");
  mark.desc = text(3);
  const int64_t duration = integer(4, "duration");
  mark.end_ts = duration != 0 ? PlayerServices::ServerSeconds() + duration : 0;
  if (const Json* reminder = PayloadItem(e, 5)) {
    if (const auto flag = PlayerJson::BoolFromText(*reminder)) {
      mark.is_reminder = *flag;
    } else {
      LogBadValue(where, "reminder", reminder->dump());
    }
  }
  if (mark.is_reminder) {
    std::vector<std::string> reminders;
    for (const auto& [k, m] : group_mark)
      if (m.is_reminder) reminders.push_back(k);
    for (const auto& k : reminders) group_mark[k].is_reminder = false;
  }
  group_mark[key] = std::move(mark);
  Fire(MapMaskChangedArgs::Create());
}

void MainPlayer::OnDelGroupMark(void*, pf::BaseEventArgs& e) {
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  const auto key = CellKeyOf(*position, "[MainPlayer.OnDelGroupMark]");
  if (!key) return;
  group_mark.Remove(*key);
  Fire(MapMaskChangedArgs::Create());
}

std::pair<std::optional<std::string>, GroupMark> MainPlayer::GetReminderGroupMark() const {
  const int64_t now = PlayerServices::ServerSeconds();
  for (const auto& [key, mark] : group_mark)
    if (mark.end_ts - now <= 1800) return {key, mark};
  return {std::nullopt, GroupMark{}};
}

// --- Heroes and bags ---------------------------------------------------------------------

void MainPlayer::OnHeroChanged(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) SetHeroChanged(*item);
}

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
    Hero hero;
    std::string err;
    if (!PlayerJson::Read(data, hero, err)) {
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
  PlayerJsonScalars::Copy(data, hero);
  for (auto it = data.begin(); it != data.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key.empty()) continue;
    if (value.is_null()) {
      if (key == "wild_add") hero.wild_add.reset();
      continue;
    }
    std::string err;
    bool ok = true;
    auto read = [&](auto& field) { ok = ReadInto(value, field, err); };
    if (key == "attr") {
      read(hero.attr);
    } else if (key == "skills") {
      read(hero.skills);
    } else if (key == "equips") {
      read(hero.equips);
    } else if (key == "materials") {
    } else if (key == "star" || key == "level" || key == "exp" || key == "power" ||
               key == "free_points" || key == "hurt_val" || key == "hp") {
      int32_t* field = key == "star"          ? &hero.star
                       : key == "level"       ? &hero.level
                       : key == "exp"         ? &hero.exp
                       : key == "power"       ? &hero.power
                       : key == "free_points" ? &hero.free_points
                       : key == "hurt_val"    ? &hero.hurt_val
                                              : &hero.hp;
      read(*field);
    } else if (key == "wild_add") {
      read(hero.wild_add);
    } else if (const auto number = PlayerJson::LongFromString(value.dump())) {
      hero.SetLong(key, *number);
    } else {
      ok = false;
      err = "expected a whole number, got " + value.dump();
    }
    if (!ok) LogBadValue(where, key, err);
  }
}

void MainPlayer::OnHeroDelete(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) HeroDelete(*item);
}

void MainPlayer::HeroDelete(const Json& jsonData) {
  if (!jsonData.is_array()) {
    pf::Log::Error("[MainPlayer.HeroDelete] The data is not an array.");
    return;
  }
  for (const Json& guid : jsonData) DeleteHero(PlayerJson::Text(guid));
  Fire(HeroDeleteArgs::Create());
}

void MainPlayer::DeleteHero(std::string_view guid) {
  if (heros) heros->Remove(std::string(guid));
}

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

int64_t MainPlayer::IsHeroRecover(std::string_view hero_guid) const {
  const Hero* hero = heros ? heros->TryGetValue(std::string(hero_guid)) : nullptr;
  if (hero == nullptr || !hero->wild_add || hero->wild_add->end_ts <= 0) return 0;
  return hero->wild_add->end_ts;
}

namespace {

// The payload as a bag map; entries whose value does not convert are logged and left out.
template <class V>
PlayerMap<V> ParseBag(const nlohmann::ordered_json& json, const char* where) {
  PlayerMap<V> map;
  if (!json.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is not an object."));
    return map;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    V value{};
    std::string err;
    if (PlayerJson::Read(it.value(), value, err)) {
      map[it.key()] = std::move(value);
    } else {
      LogBadValue(where, it.key(), err);
    }
  }
  return map;
}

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
  for (auto it = json.begin(); it != json.end(); ++it) bag->Remove(it.key());
  return true;
}

}  // namespace

void MainPlayer::ItemBackpackUpdate(const PlayerMap<Item>& map) { MergeBag(bag, map); }
void MainPlayer::ItemBackpackLost(const PlayerMap<Item>& map) { RemoveFromBag(bag, map); }
void MainPlayer::EquipBackpackUpdate(const PlayerMap<Equipment>& map) { MergeBag(equip_bag, map); }
void MainPlayer::EquipBackpackLost(const PlayerMap<Equipment>& map) { RemoveFromBag(equip_bag, map); }
void MainPlayer::SkillBackpackUpdate(const PlayerMap<Skill>& map) { MergeBag(skill_bag, map); }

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

void MainPlayer::OnSkillUpdate(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) UpdateBackpackSkill(*item);
  Fire(BackpackUpdateArgs::Create(BLT_SKILL_UPDATE));
}

void MainPlayer::OnSkillChange(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) UpdateBackpackSkill(*item);
  Fire(BackpackUpdateArgs::Create(BLT_SKILL_CHANGE));
}

// --- Rule queries ------------------------------------------------------------------------

bool MainPlayer::IsApplyingGroup(int64_t value) const {
  if (value <= 0 || !applying_groups) return false;
  return std::find(applying_groups->begin(), applying_groups->end(), value) != applying_groups->end();
}

bool MainPlayer::IsGroupOccupy(const TiledRecord* tiled) const {
  return tiled != nullptr && tiled->Status == TiledStatus::Occupied && tiled->contorller.Gid == gid;
}

int32_t MainPlayer::GetPointByType(int iType) const {
  switch (iType) {
    case PT_RUBY: return points.ruby.cur;
    case PT_CRYSTALS: return points.crystals.cur;
    case PT_SAPPHIRE: return points.sapphire.cur;
    case PT_WOODS: return points.woods.cur;
    case PT_GOLDS: return points.golds.cur;
    case PT_IRONS: return points.irons.cur;
    case PT_FOODS: return points.foods.cur;
    case PT_SKILL_POINTS: return points.skill_points.cur;
    case PT_FIGHT_POINT: return points.exploit.cur;
    default: return 0;
  }
}

bool MainPlayer::IsInNoviceProtection() const {
  const NoviceBuffConfig* row = PlayerServices::NoviceBuff(1);
  if (row == nullptr || row->value.empty()) {
    pf::Log::Error("[MainPlayer.IsInNoviceProtection] novice_buffs row 1 has no value.");
    return false;
  }
  const int64_t sinceJoin = PlayerServices::ServerSeconds() - PlayerServices::JoinServerTime();
  return sinceJoin <= static_cast<int64_t>(row->value[0]) * 3600;
}

bool MainPlayer::IsTutorialCompleted(int32_t iTutorialID) const {
  return tutorial && std::find(tutorial->begin(), tutorial->end(), iTutorialID) != tutorial->end();
}

bool MainPlayer::IsTutorialStepCompleted(int tutorialID, int stepIndex) const {
  const auto result = PlayerServices::DoString(pf::Cat(
      "return TutorialManager:GetInstance():IsTutorialStepCompleted(", tutorialID, ", ", stepIndex, ")"));
  return result && result->is_boolean() && result->get<bool>();
}

namespace {

int32_t ParameterId(std::string_view name) {
  const Parameter* row = PlayerServices::GetParameter(name);
  if (row == nullptr) return 0;
  return UT_Helper::ParseInt(PlayerJson::Text(row->parameter));
}

}  // namespace

bool MainPlayer::IsTutorialFakeEntityOver() const {
  const int32_t tutorialId = ParameterId(Parameter::Tutorial_Monster_Fight_Id);
  return tutorialId <= 0 || IsTutorialCompleted(tutorialId);
}

bool MainPlayer::IsContinueTutorialOver() const {
  const int32_t tutorialId = ParameterId(Parameter::Tutorial_Continue_Final_Id);
  return tutorialId <= 0 || IsTutorialCompleted(tutorialId);
}

}  // namespace hm
