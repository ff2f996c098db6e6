/*
 * Logs a player in from JSON, pushes server messages or calls MainPlayer directly, then compares
 * the troops, the fired troop guids and the log lines. Two messages reach the same troop by
 * different rules: troop_changed patches what it names, while dynamic_units treats a missing route
 * or deploy cell as gone. The later tests ask about hit points, hurt and recovery times, power and
 * troop order, with the clock set by hand through serverSeconds and joinTime. The table tests log
 * in again for each case, so one merge does not leak into the next.
 */
#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using TroopMergeTest = PlayerFixture;

// Troop guids whose top 16 bits are 19 carry their slot in the low 8 bits.
constexpr int64_t Slot(int slot) { return (int64_t{19} << 48) | slot; }

// Troop 100 belongs to the player (aid 7 equals id 7) and starts with values that differ from
// those pushed, so a kept field can be told from a replaced one. Troop 200 has aid 8 and little
// else.
Json TroopPlayer() {
  return Json::parse(R"({
    "id": 7, "gid": 3,
    "troops": {
      "100": {"guid": 100, "aid": 7, "gid": 3, "status": 2, "route": {"distance": 4},
              "cur_pos": [1, 1], "deploy_pos": [2, 2], "morale": {"val": 1.5, "max": 10},
              "heros": [{"guid": 11, "hp": 5, "max_hp": 9, "hurt_val": 2},
                        {"guid": 12, "hp": 6, "max_hp": 9, "hurt_val": 3}]},
      "200": {"guid": 200, "aid": 8}
    }})");
}

// One push and its expected outcome. check looks at troop 100 alone; other troops show up through
// troopEvents.
struct TroopCase {
  const char* name;
  const char* payload;  // troop_changed payload
  std::function<void(const Troop&)> check;
  // Guids in firing order, one per changed troop however many of its fields changed.
  std::vector<int64_t> troopEvents;
  // May be just a piece of the message, such as "status".
  const char* log;  // error expected, or null for none
};

TEST_F(TroopMergeTest, TroopChangedMergesKnownTroops) {
  // The lone gid case expects two things at once: the value 77 is stored, and the key is still
  // reported as not found.
  const TroopCase cases[] = {
      {"lone aid", R"({"100": {"aid": 9}})", [](const Troop& t) { EXPECT_EQ(t.aid, 9); }, {100}, nullptr},
      {"lone gid goes through the first pass", R"({"100": {"gid": 77}})",
       [](const Troop& t) { EXPECT_EQ(t.gid, 77); }, {100},
       "[MainPlayer.UpdateTroop] Can not found attribute from Troop. key:gidValue:77"},
      {"null route keeps the route", R"({"100": {"route": null, "status": 3}})",
       [](const Troop& t) {
         // The login's distance 4 survives an explicit null, while status in the same patch still
         // changes from 2 to 3.
         EXPECT_EQ(t.route["distance"], 4);
         EXPECT_EQ(t.status, 3);
       },
       {100}, nullptr},
      {"heros replace the whole slot array", R"({"100": {"heros": [{"guid": 13, "hp": 1}]}})",
       [](const Troop& t) {
         // The login had heroes 11 and 12; a pushed array is not matched by guid, so both are gone
         // and 13 stands alone.
         ASSERT_EQ(t.heros->size(), 1u);
         EXPECT_EQ((*t.heros)[0]->guid, 13);
       },
       {100}, nullptr},
      {"morale and positions", R"({"100": {"morale": {"val": 2}, "cur_pos": [5, 6, 7], "prev_pos": [1, 2]}})",
       [](const Troop& t) {
         EXPECT_FLOAT_EQ(t.morale.val, 2);
         // Morale is replaced as a whole: the push has no max, so the login's 10 becomes 0 instead
         // of being kept.
         EXPECT_FLOAT_EQ(t.morale.max, 0);
         // A position keeps its first two numbers, so [5, 6, 7] is stored as 5, 6.
         EXPECT_EQ(t.cur_pos, (std::vector<int32_t>{5, 6}));
         EXPECT_EQ(t.prev_pos, (std::vector<int32_t>{1, 2}));
       },
       {100}, nullptr},
      {"unknown troop is not created", R"({"999": {"aid": 7}, "100": {"siege": 4}})",
       [](const Troop& t) { EXPECT_EQ(t.siege, 4); }, {100},
       "[MainPlayer.UpdateTroop] Can not found troop data with id:999"},
      {"bad value skipped, rest applied and fired", R"({"100": {"status": "walk", "speed": 6}, "200": {"siege": 1}})",
       [](const Troop& t) {
         // "walk" cannot become a number, so status stays 2. The failure does not stop speed, nor
         // troop 200 later in the same push.
         EXPECT_EQ(t.status, 2);
         EXPECT_EQ(t.speed, 6);
       },
       {100, 200}, "status"},
      {"one-element position refused and kept", R"({"100": {"cur_pos": [9], "siege": 2}})",
       [](const Troop& t) {
         // Two numbers are needed; [9] is refused and the login's cell stays, unlike the
         // three-number case, which is cut down.
         EXPECT_EQ(t.cur_pos, (std::vector<int32_t>{1, 1}));
         EXPECT_EQ(t.siege, 2);
       },
       {100}, "cur_pos"},
      {"unknown key logged", R"({"100": {"colour": "red", "type": 4}})",
       [](const Troop& t) { EXPECT_EQ(t.type, 4); }, {100},
       "Can not found attribute from Troop. key:colourValue:\"red\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(TroopPlayer());
    Push(EventTag::troop_changed, c.payload);
    c.check(*p.troops->TryGetValue("100"));
    EXPECT_EQ(troopGuids, c.troopEvents);
    EXPECT_FALSE(p.troops->ContainsKey("999"));
    if (c.log != nullptr) {
      EXPECT_TRUE(LoggedError(c.log));
    } else {
      // The streamed front() is evaluated only when the expectation fails, so an empty list is not
      // read.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

TEST_F(TroopMergeTest, DynamicUnitsMergeOwnTroopPositions) {
  // Units are keyed by their own name ("u1"); the troop is found through guid, given as text or
  // number.
  const struct {
    const char* name;
    const char* payload;
    std::function<void(const Troop&)> check;
    std::vector<int64_t> troopEvents;
  } cases[] = {
      {"without route and deploy cell both clear", R"({"u1": {"type": 1, "guid": "100", "aid": 7, "cur_pos": [4, 4]}})",
       [](const Troop& t) {
         // Here absence clears: the unit names neither route nor deploy_pos, so the login's
         // distance 4 and cell 2,2 both go.
         EXPECT_TRUE(t.route.is_null());
         EXPECT_FALSE(t.deploy_pos.has_value());
         EXPECT_EQ(t.cur_pos, (std::vector<int32_t>{4, 4}));
       },
       {100}},
      {"route, status text and status data", R"({"u1": {"type": 1, "guid": 100, "aid": 7, "route": {"distance": 9},
          "deploy_pos": [3, 3], "status": "5", "status_data": {"end_time": 1}, "speed": 99}})",
       [](const Troop& t) {
         EXPECT_EQ(t.route["distance"], 9);
         EXPECT_EQ(t.deploy_pos, (std::vector<int32_t>{3, 3}));
         // Status arrives as the text "5" and is stored as a number.
         EXPECT_EQ(t.status, 5);
         EXPECT_EQ(t.status_data["end_time"], 1);
         // The unit carries speed 99, but speed is not among the fields taken from this message,
         // so it stays 0.
         EXPECT_EQ(t.speed, 0);
       },
       {100}},
      {"another player's unit is ignored", R"({"u1": {"type": 1, "guid": 100, "aid": 8}})",
       [](const Troop& t) {
         EXPECT_EQ(t.route["distance"], 4);
         EXPECT_TRUE(t.deploy_pos.has_value());
       },
       {}},
      {"a unit without type is ignored", R"({"u1": {"guid": 100, "aid": 7}})",
       [](const Troop& t) { EXPECT_EQ(t.route["distance"], 4); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(TroopPlayer());
    Push(EventTag::dynamic_units, c.payload);
    c.check(*p.troops->TryGetValue("100"));
    EXPECT_EQ(troopGuids, c.troopEvents);
  }
}

TEST_F(TroopMergeTest, PositionsFromTheMap) {
  MainPlayer& p = Login(TroopPlayer());
  // Drops what the login itself recorded, so the counts below belong to the four calls.
  ClearHeard();
  p.UpdateTroopCurPos("100", {8, 9});
  p.UpdateTroopCurPos("555", {8, 9});
  p.UpdateTroopPos("100", std::vector<int32_t>{10, 11});
  p.UpdateTroopPos("555", std::vector<int32_t>{10, 11});
  // The events wait in the bus until drained; troopGuids is complete only after this.
  bus.Drain();
  // One event for each call on troop 100, none for the unknown 555.
  EXPECT_EQ(troopGuids, (std::vector<int64_t>{100, 100}));
  // Both calls write cur_pos, so the later 10,11 replaces 8,9.
  EXPECT_EQ(p.troops->TryGetValue("100")->cur_pos, (std::vector<int32_t>{10, 11}));
  // The info line comes from UpdateTroopCurPos on a known troop alone. ASSERT stops the test
  // before infos[0] could read an empty list.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "UpdateTroopCurPos:100  最新位置：8,9");
  EXPECT_TRUE(LoggedError("[MainPlayer.UpdateTroop] Can not found troop data with id:555"));
}

TEST_F(TroopMergeTest, HitPointQueries) {
  MainPlayer& p = Login(Json::parse(R"({"id": 7, "troops": {
    "1": {"guid": 1, "aid": 7, "heros": [{"hp": 5, "max_hp": 9, "hurt_val": 3000000000}, null,
                                         {"hp": 6, "max_hp": 9, "hurt_val": 3000000000}]},
    "2": {"guid": 2, "aid": 0, "heros": [{"hp": 5, "max_hp": 9, "hurt_val": 1}]},
    "3": {"guid": 3, "aid": 7, "heros": []}}})"));
  // 5 + 6, with the null hero slot adding nothing; the maximum is 9 + 9 = 18.
  EXPECT_EQ(p.GetTroopCurHP(1), 11);
  EXPECT_EQ(p.GetTroopTotalHP(1), 18);
  // The sum is 6,000,000,000, and even one of the two values is above the int32 limit of
  // 2,147,483,647.
  EXPECT_EQ(p.GetTroopHurtHP(1), std::numeric_limits<int32_t>::max());  // saturates, never wraps
  // Troop 2 has a hero with 5 hp, but its aid is 0, and such a troop counts as having none.
  EXPECT_EQ(p.GetTroopCurHP(2), 0);
  EXPECT_EQ(p.GetTroopHurtHP(2), 0);
  EXPECT_EQ(p.GetTroopTotalHP(3), 0);
  EXPECT_EQ(p.GetTroopCurHP(404), 0);
  Troop given;
  given.aid = 1;
  given.heros = std::vector<std::optional<TroopHero>>{TroopHero{0, 0, 0, 4, 8}};
  // A troop passed in takes the place of the stored one: 4 comes from given, not the 11 of troop
  // 1.
  EXPECT_EQ(p.GetTroopCurHP(1, &given), 4);
}

TEST_F(TroopMergeTest, TroopIdListInSlotOrder) {
  const std::string a = std::to_string(Slot(3)), b = std::to_string(Slot(1)), c = std::to_string(Slot(2));
  MainPlayer& p = Login(Json::parse(pf::Cat(R"({"id": 7, "troops": {)", "\"", a, "\": {\"guid\": ", a, "}, \"", b,
                                            "\": {\"guid\": ", b, "}, \"0\": {\"guid\": 0}, \"-4\": {\"guid\": -4}, \"", c,
                                            "\": {\"guid\": ", c, "}}}")));
  // Entered as slots 3, 1, 2 and returned as 1, 2, 3; the guids 0 and -4 are left out although the
  // player data holds them.
  EXPECT_EQ(p.GetTroopIDList(), (std::vector<int64_t>{Slot(1), Slot(2), Slot(3)}));
  EXPECT_TRUE(p.IsPlayerTroop(Slot(1)));
  EXPECT_FALSE(p.IsPlayerTroop(0));
  EXPECT_FALSE(p.IsPlayerTroop(-4));
}

Json HeroTroopPlayer() {
  // Heroes: 11 the leader, hurt until 2000 s; 12 hurt until 999 ms; 13 tired; 14 replenishing.
  return Json::parse(R"({"id": 7, "heros": {
      "11": {"guid": 11, "power": 50, "hurt_end_time": 2000000},
      "12": {"guid": 12, "power": 10, "hurt_end_time": 999},
      "13": {"guid": 13, "power": 14, "wild_add": {"end_ts": 900}},
      "14": {"guid": 14, "power": 7, "wild_add": {"end_ts": 1200}}},
    "troops": {
      "1": {"guid": 1, "aid": 7, "heros": [{"guid": 11}, {"guid": 12}]},
      "2": {"guid": 2, "aid": 7, "heros": [{"guid": 12}, {"guid": 13}, {"guid": 99}]},
      "3": {"guid": 3, "aid": 7, "heros": [{"guid": 13}, {"guid": 14}]}}})");
}

TEST_F(TroopMergeTest, HeroStateQueries) {
  MainPlayer& p = Login(HeroTroopPlayer());
  // One second before hero 11's end: 2,000,000 ms is 2000 s.
  serverSeconds = 1999;
  EXPECT_TRUE(p.IsTroopHurt(int64_t{1}, true));
  EXPECT_FALSE(p.IsTroopHurt(int64_t{1}, false));  // only the leader is hurt
  EXPECT_FALSE(p.IsTroopHurt("2", true));          // 999 ms never counts
  serverSeconds = 2000;
  // The end itself no longer counts as hurt, yet the next query still gives that end time, not the
  // time left.
  EXPECT_FALSE(p.IsTroopHurt("1", true));
  EXPECT_EQ(p.GetTroopHurtTime("1"), 2000);
  // A time comes back, not a flag: hero 14's 1200 wins over hero 13's 900. Troop 1 has no wild_add
  // and gives 0.
  EXPECT_EQ(p.IsTroopRecover("3"), 1200);
  EXPECT_EQ(p.IsTroopRecover("1"), 0);
  // The weakest hero counts, min(10, 14), not the sum; hero 99 is unknown to the player and is
  // skipped.
  EXPECT_EQ(p.GetTroopPower(2), 10);
  EXPECT_EQ(p.GetTroopPower(404), 0);

  int64_t troop = 0;
  int slot = -1;
  // Hero 13 sits in troop 2 at slot 1 and in troop 3 at slot 0.
  EXPECT_TRUE(p.FindHeroInTroop(13, troop, slot));
  EXPECT_EQ(troop, 3);  // the last troop holding it
  EXPECT_EQ(slot, 0);
  EXPECT_FALSE(p.FindHeroInTroop(77, troop, slot));
}

TEST_F(TroopMergeTest, PowerLimitUsesTheNoviceWindow) {
  // The window is 172800 s, two days, with its last second included. Inside it power 10 passes and
  // 7 does not; one second later 10 falls short too.
  const struct {
    int64_t sinceJoin;
    bool troop2Limited;  // weakest hero power 10
    bool troop3Limited;  // weakest hero power 7
  } cases[] = {
      {0, false, true},
      {172800, false, true},
      {172801, true, true},
      {int64_t{5'000'000'000}, true, true},
  };
  MainPlayer& p = Login(HeroTroopPlayer());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sinceJoin);
    // One login serves the whole table; per case only the two clocks move.
    joinTime = 1'000'000'000'000;
    serverSeconds = joinTime + c.sinceJoin;
    EXPECT_EQ(p.IsTroopPowerLimit("2"), c.troop2Limited);
    EXPECT_EQ(p.IsTroopPowerLimit("3"), c.troop3Limited);
    // An unknown troop is not limited, inside the window or after it.
    EXPECT_FALSE(p.IsTroopPowerLimit("404"));
  }
}

}  // namespace
}  // namespace hm::test
