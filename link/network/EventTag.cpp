/*
 * Converts between event names and EventTag values in both directions, with one constant table as
 * the source for both. Name to tag goes through a hash map that is built from the table on first
 * use; tag to name scans the table itself. A new row therefore serves both directions at once, and
 * a tag without a row can be neither parsed nor named.
 */
#include "link/network/EventTag.h"

#include <string>
#include <unordered_map>

namespace hm {
namespace {

// The name points at a string literal, which lives as long as the program. That is why the map can
// use views of it as keys and EventTagName can hand the pointer out.
struct Member {
  const char* name;
  EventTag tag;
};

// Names are matched byte for byte, so changing the spelling of a string changes which input
// parses. If two rows shared a name or a tag, the earlier one would win, because emplace keeps an
// existing key and the scan stops at its first match.
constexpr Member kMembers[] = {
    {"none", EventTag::none},
    {"view_data", EventTag::view_data},
    {"view_enter", EventTag::view_enter},
    {"view_leave", EventTag::view_leave},
    {"units", EventTag::units},
    {"fixed_units", EventTag::fixed_units},
    {"tower_battle", EventTag::tower_battle},
    {"dynamic_units", EventTag::dynamic_units},
    {"fixed_unit_changed", EventTag::fixed_unit_changed},
    {"dynamic_unit_changed", EventTag::dynamic_unit_changed},
    {"move_city_done", EventTag::move_city_done},
    {"kickout", EventTag::kickout},
    {"battle", EventTag::battle},
    {"add_grid", EventTag::add_grid},
    {"del_grid", EventTag::del_grid},
    {"add_group_grid", EventTag::add_group_grid},
    {"del_group_grid", EventTag::del_group_grid},
    {"chg_group_grid", EventTag::chg_group_grid},
    {"group_set_mark", EventTag::group_set_mark},
    {"group_del_mark", EventTag::group_del_mark},
    {"kill_monster", EventTag::kill_monster},
    {"quest_changed", EventTag::quest_changed},
    {"prop_changed", EventTag::prop_changed},
    {"hero_changed", EventTag::hero_changed},
    {"hero_awake", EventTag::hero_awake},
    {"troop_changed", EventTag::troop_changed},
    {"request_player_info", EventTag::request_player_info},
    {"grid_changed", EventTag::grid_changed},
    {"monster_leave", EventTag::monster_leave},
    {"troop_hero_on_formation", EventTag::troop_hero_on_formation},
    {"troop_hero_off_formation", EventTag::troop_hero_off_formation},
    {"troop_hero_switch_hero", EventTag::troop_hero_switch_hero},
    {"troop_hero_add_hero_hp", EventTag::troop_hero_add_hero_hp},
    {"group_get_list", EventTag::group_get_list},
    {"group_new", EventTag::group_new},
    {"group_join", EventTag::group_join},
    {"group_join_applying", EventTag::group_join_applying},
    {"group_join_fail", EventTag::group_join_fail},
    {"group_cancel_join", EventTag::group_cancel_join},
    {"group_allow_join", EventTag::group_allow_join},
    {"group_refuse_join", EventTag::group_refuse_join},
    {"group_kick", EventTag::group_kick},
    {"group_get_detail", EventTag::group_get_detail},
    {"group_quit", EventTag::group_quit},
    {"group_quit_fail", EventTag::group_quit_fail},
    {"title_levelup", EventTag::title_levelup},
    {"tile_detail", EventTag::tile_detail},
    {"monster", EventTag::monster},
    {"data_change_name", EventTag::data_change_name},
    {"msg_push", EventTag::msg_push},
    {"troop", EventTag::troop},
    {"region_units", EventTag::region_units},
    {"citys", EventTag::citys},
    {"cost_power", EventTag::cost_power},
    {"reward_hint", EventTag::reward_hint},
    {"hero_delete", EventTag::hero_delete},
    {"bag_item_update", EventTag::bag_item_update},
    {"bag_item_lost", EventTag::bag_item_lost},
    {"bag_equip_update", EventTag::bag_equip_update},
    {"bag_equip_lost", EventTag::bag_equip_lost},
    {"bag_skill_update", EventTag::bag_skill_update},
    {"learn_skill", EventTag::learn_skill},
    {"skill_changed", EventTag::skill_changed},
    {"forget_skill", EventTag::forget_skill},
    {"skill_upgrade", EventTag::skill_upgrade},
    {"battle_reoprt_get_detail", EventTag::battle_reoprt_get_detail},
    {"avatar_data", EventTag::avatar_data},
    {"building_changed", EventTag::building_changed},
    {"point_changed", EventTag::point_changed},
    {"trial_changed", EventTag::trial_changed},
    {"trial_open", EventTag::trial_open},
    {"trial_arrive", EventTag::trial_arrive},
    {"trial_next_layer", EventTag::trial_next_layer},
    {"trial_kill_gold_monster", EventTag::trial_kill_gold_monster},
    {"trial_battle_report_list", EventTag::trial_battle_report_list},
    {"trial_choose_troop", EventTag::trial_choose_troop},
    {"trial_get_acc_exp", EventTag::trial_get_acc_exp},
    {"trial_summon_gold_monster", EventTag::trial_summon_gold_monster},
    {"trial_kill_monster", EventTag::trial_kill_monster},
    {"trial_battle_report", EventTag::trial_battle_report},
    {"add_map_mark", EventTag::add_map_mark},
    {"del_map_mark", EventTag::del_map_mark},
    {"city_buy_scrolls", EventTag::city_buy_scrolls},
    {"city_buy_scrolls_fail", EventTag::city_buy_scrolls_fail},
};

// Builds the index once, on the first call; the language makes the initialisation of a local
// static thread-safe, and afterwards the map is only read.
const std::unordered_map<std::string_view, EventTag>& ByName() {
  // Allocated with new and not deleted, so lookups made while other static objects are being
  // destroyed still find a live map.
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, EventTag>();
    // The keys are views of the table's literals; no text is copied.
    for (const auto& member : kMembers) m->emplace(member.name, member.tag);
    return m;
  }();
  return *map;
}

}  // namespace

// Writes `out` only on success, so on false the caller's earlier value is still there. "kickout"
// gives true and EventTag::kickout, while "Kickout" gives false. "none" is an ordinary row and
// also returns true.
bool TryParseEventTag(std::string_view name, EventTag& out) {
  const auto& map = ByName();
  auto it = map.find(name);
  if (it == map.end()) return false;
  out = it->second;
  return true;
}

// A linear scan over the table. The returned pointer refers to static text and must not be freed.
const char* EventTagName(EventTag tag) {
  for (const auto& member : kMembers)
    if (member.tag == tag) return member.name;
  // A tag without a row gives empty text rather than null, distinct from EventTag::none, which
  // gives "none".
  return "";
}

}  // namespace hm
