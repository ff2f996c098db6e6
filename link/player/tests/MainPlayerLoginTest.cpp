/*
 * Feeds whole login replies to MainPlayer::OnLogin and checks which object becomes the instance,
 * which bus handlers remain and how the JSON lands in the fields. A test logs in through the
 * fixture, may push server events afterwards, and then reads the model directly. The handler
 * totals matter because a replaced or half-built player that stayed subscribed would handle later
 * pushes a second time. Null is treated by place: some fields and entries accept it as absent,
 * while others make the whole reply fail.
 */
#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using MainPlayerLoginTest = PlayerFixture;

const char* kTroopPlayer = R"({
  "id": 7, "name": "Ann", "gid": 0,
  "troops": {"1245187": {"guid": 1245187, "aid": 7, "status": 2, "cur_pos": [3, 4]}}
})";

// Only the address of first is used after the second login, because that object is no longer the
// current player.
TEST_F(MainPlayerLoginTest, ReplacesTheInstanceAndUnsubscribesTheOldOne) {
  MainPlayer& first = Login(Json::parse(kTroopPlayer));
  EXPECT_TRUE(first.IsInit());
  EXPECT_EQ(sdkUpdates, 1);
  const size_t handlersAfterFirst = bus.EventHandlerCount();

  MainPlayer& second = Login(Json::parse(kTroopPlayer));
  EXPECT_NE(&first, &second);
  EXPECT_EQ(bus.EventHandlerCount(), handlersAfterFirst);  // the old 26 are gone
  EXPECT_EQ(bus.EventHandlerCount(static_cast<int>(EventTag::troop_changed)), 1u);

  // A single guid in troopGuids shows that one instance handled the push. The fixture's listener
  // also checks that the sender is the current instance.
  Push(EventTag::troop_changed, R"({"1245187": {"status": 5}})");
  EXPECT_EQ(second.troops->TryGetValue("1245187")->status, 5);
  EXPECT_EQ(troopGuids, std::vector<int64_t>{1245187});
  // Two logins give two SDK updates; the troop push between them and this line adds none.
  EXPECT_EQ(sdkUpdates, 2);
}

TEST_F(MainPlayerLoginTest, BadLoginReplyKeepsThePreviousInstanceListening) {
  MainPlayer& kept = Login(Json::parse(kTroopPlayer));
  const size_t handlers = bus.EventHandlerCount();
  // The first three replies are refused as a whole, the second being a JSON string that holds
  // broken text. The others are objects that fail on one field, and the error has to quote that
  // field's key. 4294967296 is 2^32, one more than 32 bits can hold, and 1e300 is far above the
  // largest float, about 3.4e38.
  const struct {
    const char* name;
    Json reply;
    const char* log;
  } cases[] = {
      {"absent", Json(), "[Player.OnLogin] Invalid player json data."},
      {"not an object", Json("{\"id\": "), "[Player.OnLogin] Invalid player json data."},
      {"an array", Json::parse(R"([{"id": 9}])"), "[Player.OnLogin] Invalid player json data."},
      {"null for a number", Json::parse(R"({"id": 9, "power": null})"), "\"power\""},
      {"null for a plain record", Json::parse(R"({"id": 9, "points": null})"), "\"points\""},
      {"null for a plain record in a map", Json::parse(R"({"id": 9, "grids": {"[1,1]": null}})"), "\"grids\""},
      {"text for an integer", Json::parse(R"({"id": "9"})"), "\"id\""},
      {"integer beyond 32 bits", Json::parse(R"({"id": 9, "grids_limit": 4294967296})"), "\"grids_limit\""},
      {"float beyond a float", Json::parse(R"({"id": 9, "troops": {"1": {"morale": {"val": 1e300}}}})"), "\"val\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an error logged by the previous case could satisfy LoggedError here.
    ClearHeard();
    MainPlayer::OnLogin(c.reply);
    EXPECT_EQ(MainPlayer::Instance(), &kept);
    EXPECT_EQ(bus.EventHandlerCount(), handlers);  // the half-built instance left nothing behind
    EXPECT_TRUE(LoggedError(c.log));
  }
  // Being the instance is not enough: this push proves that the kept player still has its
  // subscriptions. sdkUpdates stays at 1, so refused replies do not notify the SDK.
  Push(EventTag::troop_changed, R"({"1245187": {"status": 3}})");
  EXPECT_EQ(kept.troops->TryGetValue("1245187")->status, 3);
  EXPECT_EQ(sdkUpdates, 1);
}

TEST_F(MainPlayerLoginTest, MapsTheRecordByName) {
  MainPlayer& p = Login(Json::parse(R"({
    "id": 7, "name": "Ann", "title_lv": 3, "gid": 9000000000, "HasNewBattleReport": true,
    "city_pos": [10, 7], "applying_groups": [5, 6], "cd": {"x": 8000000000},
    "tutorial": [1, 2], "unknown_key": {"a": 1}, "now_time": 1, "join_server_ts": 2,
    "desc": null,
    "points": {"woods": {"cur": 5, "growth": 2, "limit": 90}, "last_update_ts": 77},
    "buildings": {"edifice": [101, 102], "queue": {"q": 3}},
    "viewData": {"any": [1, "two"]},
    "grids": {"[2,1]": {"id": 1, "done_time": 5000000000}, "[1,1]": {"id": 2}},
    "heros": {"55": {"tid": 3, "guid": 55, "wild_add": null, "attr": {"attack": 4}}},
    "bag": {"i1": {"id": 1, "count": 2}},
    "occupy_rewards": {"first_occupy_list": [1, 2]}
  })"));
  EXPECT_EQ(p.id, 7);
  EXPECT_EQ(p.name, "Ann");
  EXPECT_EQ(p.desc, "");
  EXPECT_EQ(p.gid, 9000000000);
  EXPECT_TRUE(p.HasNewBattleReport);
  EXPECT_EQ(p.city_pos, (std::vector<int32_t>{10, 7}));
  // The fallback 0 turns a missing key into a failed comparison instead of a null dereference.
  EXPECT_EQ(p.cd->TryGetValue("x") ? *p.cd->TryGetValue("x") : 0, 8000000000);
  EXPECT_EQ(p.points.woods.limit, 90);
  EXPECT_EQ(p.points.last_update_ts, 77);
  EXPECT_EQ(p.buildings.edifice, (std::vector<int32_t>{101, 102}));
  EXPECT_EQ(p.viewData["any"][1], "two");
  EXPECT_EQ(p.grids.TryGetValue("[2,1]")->done_time, 5000000000);
  EXPECT_EQ(p.heros->TryGetValue("55")->attr.attack, 4);
  EXPECT_FALSE(p.heros->TryGetValue("55")->wild_add.has_value());
  EXPECT_EQ(p.bag->TryGetValue("i1")->count, 2);
  EXPECT_EQ((*p.occupy_rewards->TryGetValue("first_occupy_list"))[1], 2);
  // Insertion order, not key order.
  std::vector<std::string> order;
  // The payload puts [2,1] first, so sorting would swap the two. This relies on the fixture's Json
  // being ordered_json, since the default nlohmann::json object sorts its keys.
  for (const auto& [k, v] : p.grids) order.push_back(k);
  EXPECT_EQ(order, (std::vector<std::string>{"[2,1]", "[1,1]"}));
}

// A null hero or troop entry is dropped and the login goes on, whereas a null entry in grids makes
// the whole reply fail.
TEST_F(MainPlayerLoginTest, NullHeroAndTroopEntriesAreLeftAbsent) {
  MainPlayer& p = Login(Json::parse(R"({"id": 7, "name": "Ann",
    "heros": {"11": null, "12": {"guid": 12, "tid": 3}},
    "troops": {"1": null},
    "grids": {"[1,1]": {"id": 1}}})"));
  EXPECT_EQ(p.id, 7);
  EXPECT_EQ(p.name, "Ann");
  EXPECT_FALSE(p.heros->ContainsKey("11"));
  EXPECT_EQ(p.GetHero("11"), nullptr);
  ASSERT_NE(p.GetHero("12"), nullptr);
  EXPECT_EQ(p.GetHero("12")->tid, 3);
  // The map exists although its one entry was null. Without a troops key in the reply the optional
  // itself would be empty.
  ASSERT_TRUE(p.troops.has_value());
  EXPECT_EQ(p.troops->Count(), 0);
  EXPECT_TRUE(p.grids.ContainsKey("[1,1]"));

  // A later push brings the hero in whole; avatar data follows the same rule.
  Push(EventTag::hero_changed, R"({"11": {"guid": 11, "tid": 8}})");
  ASSERT_NE(p.GetHero("11"), nullptr);
  EXPECT_EQ(p.GetHero("11")->tid, 8);
  Push(EventTag::avatar_data, R"({"troops": {"2": {"guid": 2}, "3": null}})");
  EXPECT_TRUE(p.troops->ContainsKey("2"));
  EXPECT_FALSE(p.troops->ContainsKey("3"));
  // Push clears the logs first, so this covers the avatar push only. The errors.front() part is
  // evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Code that reads a new player can use the first four maps at once, but has to test the optional
// ones for a value first.
TEST_F(MainPlayerLoginTest, FreshInstanceHasEmptyMarkAndGridMapsButNoOtherMaps) {
  MainPlayer& p = Login(Json::parse(R"({"id": 1})"));
  EXPECT_EQ(p.map_mark.Count(), 0);
  EXPECT_EQ(p.group_mark.Count(), 0);
  EXPECT_EQ(p.grids.Count(), 0);
  EXPECT_EQ(p.groupGrids.Count(), 0);
  EXPECT_FALSE(p.heros.has_value());
  EXPECT_FALSE(p.troops.has_value());
  EXPECT_FALSE(p.tutorial.has_value());
  EXPECT_FALSE(p.city_pos.has_value());
}

TEST_F(MainPlayerLoginTest, ReplacedEntryKeepsItsPlace) {
  MainPlayer& p = Login(Json::parse(R"({"id": 1, "grids": {"[1,1]": {"id": 1}, "[2,2]": {"id": 2}, "[3,3]": {"id": 3}}})"));
  // [1,1] is overwritten in place and stays first with id 10, while the unknown [4,4] goes to the
  // end.
  Push(EventTag::grid_changed, R"({"[1,1]": {"id": 10}, "[4,4]": {"id": 4}})");
  std::vector<std::pair<std::string, int>> order;
  for (const auto& [k, g] : p.grids) order.emplace_back(k, g.id);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"[1,1]", 10}, {"[2,2]", 2}, {"[3,3]", 3}, {"[4,4]", 4}}));
}

}  // namespace
}  // namespace hm::test
