/*
 * Splits a received message [tag, item, item, ...] into bus events. Handle checks the packet,
 * lower-cases the tag and passes the items one by one to DispatchNetworkEvent, which picks the
 * event type from the tag and, for "evt" and "info", the id from the item's own name. Such a name
 * is looked up in a table first, then as an EventTag name, and otherwise goes out under its text
 * hash. The clock, login failure and Lua hooks sit in one process-wide Services slot that all
 * handlers share.
 */
#include "link/network/PacketHandler.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

#include "link/network/EventTag.h"
#include "link/network/MessagePacket.h"
#include "link/network/NetworkEventArgs.h"
#include "link/network/NetworkEventStrArgs.h"
#include "link/network/NetworkGMArgs.h"
#include "link/network/NetworkLoginArgs.h"
#include "link/network/NetworkStopEventArgs.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/core/HookTables.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

using Json = PacketHandler::Json;

// Built on first use, so it is ready even when it is reached while other static objects are still
// being initialized.
PacketHandler::Services& ServiceSlot() {
  static PacketHandler::Services services;
  return services;
}

// IsEditor is a setting (off in the client), not a hook.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("PacketHandler", [] {
  // Reads the slot when this function runs, so an entry tells whether its hook is set at that
  // moment.
  const PacketHandler::Services& s = ServiceSlot();
  return std::vector<pf::HookTables::Entry>{
      {"GetServerMilliseconds", static_cast<bool>(s.GetServerMilliseconds)},
      {"SetServerMillisecondsTime", static_cast<bool>(s.SetServerMillisecondsTime)},
      {"LoginFailed", static_cast<bool>(s.LoginFailed)},
      {"LuaDispatchNetworkEvent", static_cast<bool>(s.LuaDispatchNetworkEvent)},
  };
});

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, and a UTF-8 byte such as 0xE6 is
  // negative where char is signed; the cast keeps the argument in 0..255.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// JSON text that never throws on bad UTF-8 (it is replaced).
std::string Dump(const Json& v, int indent = -1) {
  return v.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A string gives its bare characters, without quotes; anything else gives its JSON text, so 5
// becomes "5" and null becomes "null".
std::string Text(const Json& v) { return v.is_string() ? v.get<std::string>() : Dump(v); }

// A number from a JSON value: integers as they are, anything else through its text.
int64_t ParseLong(const Json& v) {
  // Signed and unsigned integers both pass this test. A string holding 1700 takes the other route
  // and is parsed without its quotes.
  if (v.is_number_integer()) return v.get<int64_t>();
  return UT_Helper::ParseLong(std::string_view(Text(v)));
}

// Names of "evt" items with a fixed tag. Keys must be lower case because the name is lower-cased
// before the lookup. Several names may share a tag: "equip_bag:gain" and "equip_bag:replace" both
// give bag_equip_update. The string_view keys point at literals, which last as long as the
// program.
const std::unordered_map<std::string_view, EventTag>& EvtTable() {
  static const std::unordered_map<std::string_view, EventTag> table = {
      {"battle", EventTag::battle},
      {"group:set_mark", EventTag::group_set_mark},
      {"group:del_mark", EventTag::group_del_mark},
      {"trial:kill_monster", EventTag::kill_monster},
      {"prop_changed", EventTag::prop_changed},
      {"hero:changed", EventTag::hero_changed},
      {"hero:awake", EventTag::hero_awake},
      {"troop_changed", EventTag::troop_changed},
      {"data:player_info", EventTag::request_player_info},
      {"grid_changed", EventTag::grid_changed},
      {"troop_hero:on_formation", EventTag::troop_hero_on_formation},
      {"troop_hero:off_formation", EventTag::troop_hero_off_formation},
      {"troop_hero:switch_hero", EventTag::troop_hero_switch_hero},
      {"troop_hero:add_hero_hp", EventTag::troop_hero_add_hero_hp},
      {"group:get_list", EventTag::group_get_list},
      {"group:new", EventTag::group_new},
      {"group:join", EventTag::group_join},
      {"group:applying_join", EventTag::group_join_applying},
      {"group:join_fail", EventTag::group_join_fail},
      {"group:cancel_join", EventTag::group_cancel_join},
      {"group:allow_join", EventTag::group_allow_join},
      {"group:refuse_join", EventTag::group_refuse_join},
      {"group:kick", EventTag::group_kick},
      {"group:get_detail", EventTag::group_get_detail},
      {"group:quit", EventTag::group_quit},
      {"group:quit_fail", EventTag::group_quit_fail},
      {"title:levelup", EventTag::title_levelup},
      {"data:change_name", EventTag::data_change_name},
      {"msg_push", EventTag::msg_push},
      {"troop", EventTag::troop},
      {"cost_power", EventTag::cost_power},
      {"reward_hint", EventTag::reward_hint},
      {"hero_delete", EventTag::hero_delete},
      {"bag:gain", EventTag::bag_item_update},
      {"bag:lost", EventTag::bag_item_lost},
      {"equip_bag:gain", EventTag::bag_equip_update},
      {"equip_bag:replace", EventTag::bag_equip_update},
      {"equip_bag:lost", EventTag::bag_equip_lost},
      {"skill:gain", EventTag::bag_skill_update},
      {"skill:changed", EventTag::bag_skill_update},
      {"hero:learn_skill", EventTag::learn_skill},
      {"skill:add_hero", EventTag::skill_changed},
      {"skill:exchange", EventTag::skill_changed},
      {"skill_changed", EventTag::skill_changed},
      {"hero:forget_skill", EventTag::forget_skill},
      {"avatar_data", EventTag::avatar_data},
      {"building_changed", EventTag::building_changed},
      {"point_changed", EventTag::point_changed},
      {"trial_changed", EventTag::trial_changed},
      {"trial:choose_troop", EventTag::trial_choose_troop},
      {"trial:get_acc_exp", EventTag::trial_get_acc_exp},
      {"trial:summon_gold_monster", EventTag::trial_summon_gold_monster},
      {"trial:battle_report", EventTag::trial_battle_report},
      {"add_map_mark", EventTag::add_map_mark},
      {"del_map_mark", EventTag::del_map_mark},
      {"city:buy_scrolls", EventTag::city_buy_scrolls},
      {"city:buy_scrolls_fail", EventTag::city_buy_scrolls_fail},
  };
  return table;
}

// Names of "info" items, with lower-case keys as above. A name mapped to EventTag::none still goes
// out as a NetworkEventArgs, with none's number as its id, instead of falling through to the text
// hash.
const std::unordered_map<std::string_view, EventTag>& InfoTable() {
  static const std::unordered_map<std::string_view, EventTag> table = {
      {"battle_report:get_detailed", EventTag::battle_reoprt_get_detail},
      {"login:choose_born_state", EventTag::none},
      {"login_failed", EventTag::none},
      {"trial:open", EventTag::trial_open},
  };
  return table;
}

// Skips the name and the element after it: ["troop", 7, 5, 6] gives [5, 6]. An item of two
// elements gives an empty list.
std::vector<Json> DataFrom(const Json& item) {
  std::vector<Json> data;
  if (item.size() > 2) data.assign(item.begin() + 2, item.end());
  return data;
}

}  // namespace

// Replaces the whole set for all handlers at once; a hook left empty in `services` becomes unset.
void PacketHandler::SetServices(Services services) { ServiceSlot() = std::move(services); }

const PacketHandler::Services& PacketHandler::GetServices() { return ServiceSlot(); }

// The handler keeps only a pointer to the bus, so the bus must outlive its use.
PacketHandler* PacketHandler::Create(pf::EventBus& bus) {
  auto* handler = pf::ReferencePool::Acquire<PacketHandler>();
  handler->m_Bus = &bus;
  return handler;
}

void PacketHandler::Handle(pf::NetworkChannel&, pf::Packet& packet) {
  auto* message = dynamic_cast<MessagePacket*>(&packet);
  // Another packet type, RecData that is no array and an empty array all stop here; list[0] below
  // needs an element.
  if (message == nullptr || !message->RecData.is_array() || message->RecData.empty()) {
    pf::Log::Warning("Packet is invalid.");
    return;
  }
  const Json& list = message->RecData;
  const std::string tag = Lower(Text(list[0]));
  const Services& services = GetServices();
  // Used only in the log line, where it shows 0 while the clock hook is unset.
  const int64_t now = services.GetServerMilliseconds ? services.GetServerMilliseconds() : 0;
  pf::Log::Info(pf::Cat("收到消息： '", now, "-", tag, "-", Dump(list), "'"));
  // A bare [tag] has no items, so it is logged and nothing is dispatched.
  if (list.size() < 2) return;
  // In ["pong", 1, 5000] the time is 5000, at index 2. The clock is set before the loop, so Lua
  // calls for this message already come after it.
  if (tag == "pong" && list.size() >= 3) {
    const int64_t serverMs = ParseLong(list[2]);
    if (services.SetServerMillisecondsTime) services.SetServerMillisecondsTime(serverMs);
  }
  // Starts past the tag. A "pong" is walked too: it matches no event branch, so its elements reach
  // only the Lua hook.
  for (size_t i = 1; i < list.size(); ++i) DispatchNetworkEvent(tag, list[i]);
}

// Fires at most one event, then hands the item to Lua. A malformed item returns early and reaches
// neither; a tag without a branch fires nothing but still goes to Lua.
void PacketHandler::DispatchNetworkEvent(const std::string& tag, const Json& item) {
  if (m_Bus == nullptr) return;
  if (tag == "login") {
    m_Bus->Fire(this, NetworkLoginArgs::Create(item));
  } else if (tag == "stop") {
    if (!item.is_string()) {
      pf::Log::Warning(pf::Cat("Malformed stop item: ", Dump(item)));
      return;
    }
    m_Bus->Fire(this, NetworkStopEventArgs::Create(item.get<std::string>()));
  } else if (tag == "gm") {
    m_Bus->Fire(this, NetworkGMArgs::Create(item));
  } else if (tag == "evt" || tag == "info") {
    // The tests run left to right, so item[0] is read only once the item is known to be an array
    // with two elements.
    if (!item.is_array() || item.size() < 2 || !item[0].is_string()) {
      pf::Log::Warning(pf::Cat("Malformed ", tag, " item: ", Dump(item)));
      return;
    }
    const std::string name = Lower(item[0].get<std::string>());
    if (tag == "evt") {
      // A name that parses to none counts as unknown here and goes out under its text hash; the
      // "info" branch makes no such exception.
      EventTag eventTag = EventTag::none;
      auto it = EvtTable().find(name);
      if (it != EvtTable().end()) {
        m_Bus->Fire(this, NetworkEventArgs::Create(it->second, DataFrom(item)));
      } else if (TryParseEventTag(name, eventTag) && eventTag != EventTag::none) {
        m_Bus->Fire(this, NetworkEventArgs::Create(eventTag, DataFrom(item)));
      } else {
        m_Bus->Fire(this, NetworkEventStrArgs::Create(name, DataFrom(item)));
      }
    } else {
      // Only the kind of the second element is checked; its value is not used for the event, and
      // DataFrom skips it.
      if (!item[1].is_number_integer()) {
        pf::Log::Warning(pf::Cat("Malformed info item: ", Dump(item)));
        return;
      }
      std::vector<Json> data = DataFrom(item);
      EventTag eventTag = EventTag::none;
      auto it = InfoTable().find(name);
      if (it != InfoTable().end()) {
        // Must come before the Fire below, which moves `data` away and would leave the hook
        // nothing to read.
        if (name == "login_failed" && GetServices().LoginFailed) GetServices().LoginFailed(data);
        m_Bus->Fire(this, NetworkEventArgs::Create(it->second, std::move(data)));
      } else if (TryParseEventTag(name, eventTag)) {
        m_Bus->Fire(this, NetworkEventArgs::Create(eventTag, std::move(data)));
      } else {
        m_Bus->Fire(this, NetworkEventStrArgs::Create(name, std::move(data)));
      }
      if (GetServices().IsEditor)
        pf::Log::Info(pf::Cat("\\______>>> [", name, "] 消息详情...", Dump(item, 10)));
    }
  }
  // Runs at once, while the event fired above is queued on the bus, so Lua can see an item before
  // the bus listeners do.
  const auto& lua = GetServices().LuaDispatchNetworkEvent;
  if (lua) lua(tag, Dump(item));
}

}  // namespace hm
