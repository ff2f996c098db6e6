#pragma once
// The local player's state as the game server last described it. The "login" reply builds a
// fresh instance; the instance merges 26 server pushes into itself and fires the player-model
// events with itself as sender. An engine object: handles to a replaced instance read null
// from the moment it is replaced. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/Buildings.h"
#include "foundation/records/Equipment.h"
#include "foundation/records/Grid.h"
#include "foundation/records/GroupMark.h"
#include "foundation/records/Hero.h"
#include "foundation/records/Item.h"
#include "foundation/records/MapMark.h"
#include "foundation/records/PlayerMap.h"
#include "foundation/records/Points.h"
#include "foundation/records/Skill.h"
#include "foundation/records/Troop.h"
#include "platform/core/Object.h"
#include "platform/core/PhaseHook.h"
#include "platform/framework/EventSubscription.h"
#include "platform/lua/LuaTable.h"

namespace pf {
class BaseEventArgs;
}  // namespace pf

namespace hm {

struct BuildingsConfig;
class TiledRecord;

enum class CityBuildType : int {
  CityHall = 1,
  WareHouse = 2,
  Research = 3,
  Smithy = 4,
  Mart = 5,
  Uncharted = 6,
};

enum PointType : int {
  PT_NONE = 0,
  PT_RUBY = 1,
  PT_CRYSTALS = 2,
  PT_SAPPHIRE = 3,
  PT_WOODS = 4,
  PT_GOLDS = 5,
  PT_IRONS = 6,
  PT_FOODS = 7,
  PT_BOOK = 8,
  PT_SKILL_POINTS = 9,
  PT_FIGHT_POINT = 12,
};

class MainPlayer : public pf::Object {
 public:
  using Json = nlohmann::ordered_json;

  MainPlayer(const MainPlayer&) = delete;
  MainPlayer& operator=(const MainPlayer&) = delete;
  ~MainPlayer();

  // --- Lifecycle -------------------------------------------------------------------------
  // Builds a new instance from the "login" reply's player object and makes it Instance; the
  // previous one is unsubscribed at once and released at the end of the frame (events it fired
  // may still be queued with it as sender). A value that is not an object, or does not map,
  // keeps the previous instance.
  static void OnLogin(const Json& kJsonData);
  static void OnLogin(std::string_view kJsonText) = delete;  // the reply's tree, not its text
  static MainPlayer* Instance() { return s_pInstance.get(); }
  bool IsInit() const { return m_bIsInit; }
  float TrialExpPoolPercent() const { return m_fTrialExpPoolPercent; }
  int GoldMonsterUsedTimes() const { return m_iGoldMonsterUsedTimes; }

  // --- The player record -----------------------------------------------------------------
  int32_t id = 0;
  std::string name;
  std::string desc;
  int32_t title_lv = 0;
  int32_t icon = 0;
  int64_t gid = 0;
  int32_t age = 0;
  bool HasNewBattleReport = false;
  int32_t UnreadReportCount = 0;
  int32_t grids_limit = 0;
  int32_t power = 0;
  PlayerMap<MapMark> map_mark;
  PlayerMap<GroupMark> group_mark;
  int32_t city_lv = 0;
  std::optional<std::vector<int32_t>> city_pos;
  std::optional<std::vector<int64_t>> applying_groups;
  std::optional<PlayerMap<int64_t>> cd;
  std::optional<std::vector<int32_t>> tutorial;
  hm::Points points;
  hm::Buildings buildings;
  Json viewData;
  std::optional<PlayerMap<Hero>> heros;
  std::optional<PlayerMap<Troop>> troops;
  PlayerMap<Grid> grids;
  PlayerMap<Grid> groupGrids;
  std::optional<PlayerMap<Item>> bag;
  std::optional<PlayerMap<Equipment>> equip_bag;
  std::optional<PlayerMap<Skill>> skill_bag;
  std::optional<PlayerMap<Json>> occupy_rewards;

  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("name", name);
    v("desc", desc);
    v("title_lv", title_lv);
    v("icon", icon);
    v("gid", gid);
    v("age", age);
    v("HasNewBattleReport", HasNewBattleReport);
    v("UnreadReportCount", UnreadReportCount);
    v("grids_limit", grids_limit);
    v("power", power);
    v("map_mark", map_mark);
    v("group_mark", group_mark);
    v("city_lv", city_lv);
    v("city_pos", city_pos);
    v("applying_groups", applying_groups);
    v("cd", cd);
    v("tutorial", tutorial);
    v("points", points);
    v("buildings", buildings);
    v("viewData", viewData);
    v("heros", heros);
    v("troops", troops);
    v("grids", grids);
    v("groupGrids", groupGrids);
    v("bag", bag);
    v("equip_bag", equip_bag);
    v("skill_bag", skill_bag);
    v("occupy_rewards", occupy_rewards);
  }

  // --- Player-level operations -----------------------------------------------------------
  void OnChangedName(void* sender, pf::BaseEventArgs& e);
  // Replaces the field of one avatar-data key wholesale (no event); other keys are ignored.
  void UpdateAvatarData(std::string_view key, const Json& value);
  void UpdatePoints(const Json& json);
  void UpdatePoints(const hm::Points& newPoints);
  void UpdatePoints(std::string_view pointName, int32_t curValue);
  void UpdateTutorial(std::string_view kJson);
  void UpdateBuildingEdifice(std::string_view kJson);
  void UpdateBuildingQueue(std::string_view kJson);
  void UpdateGroupID(int64_t value) { gid = value; }
  void UpdateApplyingJoinGroup(std::vector<int64_t> arr) { applying_groups = std::move(arr); }
  const BuildingsConfig* GetBuildConfig(CityBuildType eType) const;

  // --- Troops ----------------------------------------------------------------------------
  void UpdateTroop(std::string_view troop_guid, const Json& data);
  void UpdateTroopPos(std::string_view troop_guid, const Json& data);
  void UpdateTroopPos(std::string_view troop_guid, const std::vector<int32_t>& data);
  void UpdateTroopCurPos(std::string_view troopGuid, const std::vector<int32_t>& curPos);
  void UpdateTroopMorale(std::string_view troopGuid, const Morale& value);
  Troop* GetTroop(int64_t guid);
  const Troop* GetTroop(int64_t guid) const;
  bool IsPlayerTroop(int64_t guid) const;
  std::vector<int64_t> GetTroopIDList() const;
  int32_t GetTroopPower(int64_t guid) const;
  int32_t GetTroopCurHP(int64_t guid, const Troop* troop = nullptr) const;
  int32_t GetTroopTotalHP(int64_t guid, const Troop* troop = nullptr) const;
  int32_t GetTroopHurtHP(int64_t guid) const;
  // The troop as the team-detail screens' Lua table (PlayerServices TroopData2Table); a new
  // empty table when there is no such troop, and, with an error line, while that form is not
  // wired. An empty handle when Lua is not running.
  pf::LuaTable GetTroopTable(int64_t guid) const;
  bool IsTroopHurt(int64_t troop_guid, bool bLeaderHurt) const;
  bool IsTroopHurt(std::string_view troop_guid, bool bLeaderHurt) const;
  int64_t GetTroopHurtTime(std::string_view troop_guid) const;
  bool IsTroopPowerLimit(std::string_view troop_guid) const;
  int64_t IsTroopRecover(std::string_view troop_guid) const;
  bool FindHeroInTroop(int64_t lHeroGUID, int64_t& lTroopGUID, int& slot) const;

  // --- Territory and marks ---------------------------------------------------------------
  void UpdateGrid(std::string_view key, const Json& data);
  void UpdateGroupGrid(std::string_view key, const Json& data);
  Grid GetGrid(std::string_view key) const;
  Grid GetGroupGrid(std::string_view key) const;
  bool IsSign(std::string_view key) const { return map_mark.ContainsKey(std::string(key)); }
  // The first group mark ending within 1800 s (or without an end); no key when none.
  std::pair<std::optional<std::string>, GroupMark> GetReminderGroupMark() const;

  // --- Heroes and bags -------------------------------------------------------------------
  void UpdateHero(std::string_view hero_guid, const Json& data);
  void DeleteHero(std::string_view guid);
  Hero* GetHero(std::string_view guid);
  const Hero* GetHero(std::string_view guid) const;
  std::vector<const Hero*> GetSameTidHero(int32_t tid) const;
  int64_t IsHeroRecover(std::string_view hero_guid) const;
  void ItemBackpackUpdate(const PlayerMap<Item>& map);
  void ItemBackpackLost(const PlayerMap<Item>& map);
  void EquipBackpackUpdate(const PlayerMap<Equipment>& map);
  void EquipBackpackLost(const PlayerMap<Equipment>& map);
  void SkillBackpackUpdate(const PlayerMap<Skill>& map);

  // --- Rule queries ----------------------------------------------------------------------
  bool IsSelf(int32_t iPlayerID) const { return iPlayerID == id; }
  bool IsSameGroup(int64_t value) const { return value != 0 && value == gid; }
  bool IsFriendly(int64_t) const { return false; }
  bool IsApplyingGroup(int64_t value) const;
  bool IsGroupOccupy(const TiledRecord* tiled) const;
  int32_t GetPointByType(PointType eType) const { return GetPointByType(static_cast<int>(eType)); }
  int32_t GetPointByType(int iType) const;
  bool IsInNoviceProtection() const;
  bool IsTutorialCompleted(int32_t iTutorialID) const;
  bool IsTutorialStepCompleted(int tutorialID, int stepIndex) const;
  bool IsTutorialFakeEntityOver() const;
  bool IsContinueTutorialOver() const;

 private:
  MainPlayer();

  void Subscribe(int id, void (MainPlayer::*handler)(void*, pf::BaseEventArgs&));
  void Fire(pf::BaseEventArgs* e);
  // Payload item `index` of a push, or null when the push has no such item.
  static const Json* PayloadItem(pf::BaseEventArgs& e, size_t index);
  const Troop* FindTroop(std::string_view guid) const;
  int32_t MarchPowerThreshold() const;

  // Push handlers.
  void OnTroopChanged(void* sender, pf::BaseEventArgs& e);
  void OnGridChanged(void* sender, pf::BaseEventArgs& e);
  void OnGroupGridChanged(void* sender, pf::BaseEventArgs& e);
  void OnAddGrid(void* sender, pf::BaseEventArgs& e);
  void OnSetGroupMark(void* sender, pf::BaseEventArgs& e);
  void OnDelGroupMark(void* sender, pf::BaseEventArgs& e);
  void OnAddMark(void* sender, pf::BaseEventArgs& e);
  void OnDelMark(void* sender, pf::BaseEventArgs& e);
  void OnPlayerDataChange(void* sender, pf::BaseEventArgs& e);
  void OnSkillUpdate(void* sender, pf::BaseEventArgs& e);
  void OnHeroChanged(void* sender, pf::BaseEventArgs& e);
  void OnHeroDelete(void* sender, pf::BaseEventArgs& e);
  void OnItemUpdate(void* sender, pf::BaseEventArgs& e);
  void OnItemLost(void* sender, pf::BaseEventArgs& e);
  void OnEquipmentUpdate(void* sender, pf::BaseEventArgs& e);
  void OnEquipmentLost(void* sender, pf::BaseEventArgs& e);
  void OnSkillChange(void* sender, pf::BaseEventArgs& e);
  void OnPointChanged(void* sender, pf::BaseEventArgs& e);
  void OnDynamicUnits(void* sender, pf::BaseEventArgs& e);
  void OnAvatarData(void* sender, pf::BaseEventArgs& e);
  void OnTrialChanged(void* sender, pf::BaseEventArgs& e);

  // Merges only the handlers call.
  void UpdatePlayerData(const Json& jsonData);
  void UpdatePoint(const Json& json);
  void SetHeroChanged(const Json& jsonData);
  void HeroDelete(const Json& jsonData);
  void GridChanged(const Json& jsonData);
  void GroupGridChanged(const Json& jsonData);
  void UpdateBackpackSkill(const Json& jsonData);
  bool PlayerBackpackItemUpdate(const Json& jsonData);
  bool PlayerBackpackItemLost(const Json& jsonData);
  bool PlayerBackpackEquipUpdate(const Json& jsonData);
  bool PlayerBackpackEquipLost(const Json& jsonData);
  // One cell of `map`; false (logged) when the value does not convert.
  static bool StoreGrid(PlayerMap<Grid>& map, std::string_view key, const Json& data,
                        const char* where);
  // The cell key "[column,row]" of a [column, row] payload; logs and gives none for anything else.
  static std::optional<std::string> CellKeyOf(const Json& position, const char* where);
  static void LogBadValue(const char* where, std::string_view key, const std::string& err);
  // The payload as a bag map; entries whose value does not convert are logged and left out.
  template <class V>
  static PlayerMap<V> ParseBag(const Json& json, const char* where);

  // Unsubscribes a replaced instance and keeps it until the end of the current frame.
  static void Retire(std::unique_ptr<MainPlayer> previous);

  static std::unique_ptr<MainPlayer> s_pInstance;
  static std::vector<std::unique_ptr<MainPlayer>> s_kRetired;
  static pf::PhaseHook s_kReleaseRetired;

  bool m_bIsInit = false;
  float m_fTrialExpPoolPercent = 0;
  int m_iGoldMonsterUsedTimes = 0;
  pf::EventBus* m_pBus = nullptr;
  std::weak_ptr<const bool> m_kBusLife;
  std::vector<pf::EventSubscription> m_kSubscriptions;
};

}  // namespace hm
