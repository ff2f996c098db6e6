/*
 * Sends hero and bag pushes to a logged-in MainPlayer and checks the resulting records, the events
 * raised and the lines logged. The table-driven tests log in again from kHeroPlayer for each row,
 * send one push and compare, so rows do not build on each other. The fixture supplies Login and
 * Push, and the lists the assertions read. One test instead holds record pointers across several
 * pushes to pin that hero records stay where they are.
 */
#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using HeroBagTest = PlayerFixture;

// Hero 11 starts with non-default values so that a case can tell a kept field from a cleared or
// replaced one. Hero 12 shares its tid but is otherwise bare. There is no equipment or skill bag,
// so those start absent.
const char* kHeroPlayer = R"({"id": 7,
  "heros": {"11": {"guid": 11, "tid": 100, "power": 50, "star": 1, "troop_guid": 5,
                   "wild_add": {"end_ts": 900}, "skills": {"a": [1]}},
            "12": {"guid": 12, "tid": 100}},
  "bag": {"i1": {"id": 1, "count": 2}}})";

// A push names heroes by key and, within each, only the members that change; what it does not name
// must survive.
TEST_F(HeroBagTest, HeroChangedMergesKeyByKey) {
  const struct {
    const char* name;
    const char* payload;
    std::function<void(const MainPlayer&)> check;
    const char* log;  // error expected, or null
  } cases[] = {
      {"unknown hero added whole", R"({"13": {"guid": 13, "tid": 7, "attr": {"armor": 2}}})",
       [](const MainPlayer& p) {
         const Hero* h = p.heros->TryGetValue("13");
         ASSERT_NE(h, nullptr);
         EXPECT_EQ(h->tid, 7);
         EXPECT_EQ(h->attr.armor, 2);
       },
       nullptr},
      {"null wild_add clears the replenishment", R"({"11": {"wild_add": null, "power": null}})",
       [](const MainPlayer& p) {
         // Null acts differently by kind: it clears the wild_add record, so the recovery time
         // falls from 900 to 0, but leaves the number power at its old 50.
         EXPECT_EQ(p.IsHeroRecover("11"), 0);
         EXPECT_EQ(p.heros->TryGetValue("11")->power, 50);
       },
       nullptr},
      {"materials ignored, scalars set", R"({"11": {"materials": {"m": 1}, "star": 4, "hurt_val": 9}})",
       [](const MainPlayer& p) {
         EXPECT_EQ(p.heros->TryGetValue("11")->star, 4);
         EXPECT_EQ(p.heros->TryGetValue("11")->hurt_val, 9);
       },
       nullptr},
      {"troop_guid through the indexer, tid through the first pass",
       R"({"11": {"troop_guid": 8000000000, "tid": 101, "hurt_end_time": 5}})",
       [](const MainPlayer& p) {
         // 8000000000 does not fit in 32 bits, so this also pins troop_guid as a 64-bit field.
         EXPECT_EQ(p.heros->TryGetValue("11")->troop_guid, 8000000000);
         EXPECT_EQ(p.heros->TryGetValue("11")->tid, 101);
         EXPECT_EQ(p.heros->TryGetValue("11")->hurt_end_time, 5);
       },
       nullptr},
      {"whole records replaced", R"({"11": {"skills": {"b": [2, 3]}, "wild_add": {"end_ts": 1000}}})",
       [](const MainPlayer& p) {
         // Map and record members are replaced, not merged: key "a" is gone once the push brings
         // only "b".
         const Hero* h = p.heros->TryGetValue("11");
         EXPECT_FALSE(h->skills->ContainsKey("a"));
         EXPECT_EQ(*h->skills->TryGetValue("b"), (std::vector<int32_t>{2, 3}));
         EXPECT_EQ(p.IsHeroRecover("11"), 1000);
       },
       nullptr},
      {"number array taken without a complaint", R"({"11": {"awake": [1, 9000000000]}})",
       [](const MainPlayer& p) {
         EXPECT_EQ(p.heros->TryGetValue("11")->awake, (std::vector<int64_t>{1, 9000000000}));
       },
       nullptr},
      {"bad value skipped, rest applied", R"({"11": {"level": "high", "exp": 30}, "12": {"exp": 4}})",
       [](const MainPlayer& p) {
         // The bad level stays at its default and is logged, yet exp of the same hero and the next
         // hero in the payload are still applied.
         EXPECT_EQ(p.heros->TryGetValue("11")->level, 0);
         EXPECT_EQ(p.heros->TryGetValue("11")->exp, 30);
         EXPECT_EQ(p.heros->TryGetValue("12")->exp, 4);
       },
       "level"},
      {"non-numeric text for the indexer skipped", R"({"11": {"used_for": "x", "last_power_ts": 6}})",
       [](const MainPlayer& p) {
         EXPECT_EQ(p.heros->TryGetValue("11")->used_for, 0);
         EXPECT_EQ(p.heros->TryGetValue("11")->last_power_ts, 6);
       },
       "used_for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(kHeroPlayer));
    Push(EventTag::hero_changed, c.payload);
    c.check(p);
    // Exactly one event is expected per push, even when the payload names two heroes or holds a
    // bad value.
    EXPECT_EQ(events, std::vector<std::string>{"HeroChanged"});
    if (c.log != nullptr) {
      EXPECT_TRUE(LoggedError(c.log));
    } else {
      // GoogleTest evaluates the streamed message only when the check fails, so front() is not
      // reached on an empty list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

TEST_F(HeroBagTest, HeroLookupAndDeletion) {
  MainPlayer& p = Login(Json::parse(kHeroPlayer));
  ClearHeard();
  // "0" and an empty guid count as no hero and answer null silently; only the lookup of 404 leaves
  // an info line.
  EXPECT_EQ(p.GetHero("0"), nullptr);
  EXPECT_EQ(p.GetHero(""), nullptr);
  EXPECT_TRUE(infos.empty());
  EXPECT_EQ(p.GetHero("404"), nullptr);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "[MainPlayer.GetHero] Can not found hero data with guid:404");
  ASSERT_EQ(p.GetSameTidHero(100).size(), 2u);
  EXPECT_EQ(p.GetSameTidHero(100)[0]->guid, 11);

  // The list mixes a number and a text: 11 removes the hero stored under key "11", while the
  // unknown "404" is passed over. One event covers the whole list.
  Push(EventTag::hero_delete, R"([11, "404"])");
  EXPECT_FALSE(p.heros->ContainsKey("11"));
  EXPECT_TRUE(p.heros->ContainsKey("12"));
  EXPECT_EQ(events, std::vector<std::string>{"HeroDelete"});
}

// Screens keep the records they were handed while pushes add and remove others around them.
TEST_F(HeroBagTest, HandedOutRecordsStayPutAcrossAddsAndDeletes) {
  MainPlayer& p = Login(Json::parse(R"({"id": 7,
    "heros": {"11": {"guid": 11, "tid": 100}, "12": {"guid": 12, "tid": 100}, "13": {"guid": 13, "tid": 5}}})"));
  const Hero* twelve = p.GetHero("12");
  const std::vector<const Hero*> sameTid = p.GetSameTidHero(100);
  ASSERT_NE(twelve, nullptr);
  ASSERT_EQ(sameTid.size(), 2u);

  Json added = Json::object();
  // Forty more heroes, guids 20 to 59, make the container grow well past its first size; storage
  // that relocated its records would break the pointers taken above.
  for (int guid = 20; guid < 60; ++guid) added[std::to_string(guid)] = {{"guid", guid}, {"tid", 100}};
  Push(EventTag::hero_changed, {added});
  // Hero 11 comes before 12, so closing the gap by shifting records would move 12. From here
  // sameTid[0] refers to a deleted hero and must not be dereferenced.
  Push(EventTag::hero_delete, "[11]");
  Push(EventTag::hero_changed, R"({"12": {"level": 9}})");

  EXPECT_EQ(p.GetHero("12"), twelve);
  EXPECT_EQ(twelve->guid, 12);
  // The level push updated the existing record in place, so the old pointer sees 9.
  EXPECT_EQ(twelve->level, 9);
  EXPECT_EQ(sameTid[1], twelve);
  std::vector<int64_t> order;
  for (const Hero* h : p.GetSameTidHero(100)) order.push_back(h->guid);
  // 41 is hero 12 plus the forty added; 11 was deleted and 13 has another tid. The order is that
  // of insertion: 12, 20, up to 59.
  ASSERT_EQ(order.size(), 41u);
  EXPECT_EQ(order[0], 12);
  EXPECT_EQ(order[1], 20);
  EXPECT_EQ(order.back(), 59);
}

// Each row gives the backpack notifications expected and the keys left in the item bag. Equipment
// and skill rows still expect "i1", because their pushes must not touch that bag.
TEST_F(HeroBagTest, BagPushes) {
  const struct {
    const char* name;
    EventTag tag;
    std::vector<Json> payload;
    std::vector<int> fired;
    std::vector<std::string> bagKeys;
  } cases[] = {
      {"gain adds and replaces", EventTag::bag_item_update, {Json::parse(R"({"i1": {"count": 5}, "i2": {"id": 2}})")},
       {BLT_ITEM_UPDATE}, {"i1", "i2"}},
      {"empty gain fires nothing", EventTag::bag_item_update, {Json::object()}, {}, {"i1"}},
      {"gain skips a bad entry", EventTag::bag_item_update, {Json::parse(R"({"i3": {"count": "x"}, "i4": {}})")},
       {BLT_ITEM_UPDATE}, {"i1", "i4"}},
      {"loss of keys not held still fires", EventTag::bag_item_lost, {Json::parse(R"({"zz": {}})")}, {BLT_ITEM_LOST},
       {"i1"}},
      {"loss removes", EventTag::bag_item_lost, {Json::parse(R"({"i1": 0})")}, {BLT_ITEM_LOST}, {}},
      {"no payload", EventTag::bag_item_update, {}, {}, {"i1"}},
      {"equipment gain creates the bag", EventTag::bag_equip_update,
       {Json::parse(R"({"e1": {"tid": 3, "attr": {"charm": 9000000000}}})")}, {BLT_EQUIP_UPDATE}, {"i1"}},
      {"equipment loss on an absent bag fires nothing", EventTag::bag_equip_lost, {Json::parse(R"({"e1": {}})")}, {},
       {"i1"}},
      {"forget_skill without payload", EventTag::forget_skill, {}, {BLT_SKILL_UPDATE}, {"i1"}},
      {"skill change", EventTag::skill_changed, {Json::parse(R"({"s1": {"heros": [11], "enable": true}})")},
       {BLT_SKILL_CHANGE}, {"i1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(kHeroPlayer));
    Push(c.tag, c.payload);
    EXPECT_EQ(backpackTypes, c.fired);
    std::vector<std::string> bagKeys;
    for (const auto& [k, v] : *p.bag) bagKeys.push_back(k);
    EXPECT_EQ(bagKeys, c.bagKeys);
  }
  // This looks at the state left by the last row, the skill change, so a row appended after it
  // would alter these checks. The equipment bag made by an earlier row is absent again because
  // each row logs in anew.
  MainPlayer& p = *MainPlayer::Instance();
  ASSERT_TRUE(p.skill_bag.has_value());
  EXPECT_TRUE(p.skill_bag->TryGetValue("s1")->enable);
  EXPECT_FALSE(p.equip_bag.has_value());
}

// Both numbers exceed 32 bits, so a narrowed field or a detour through int would change them.
TEST_F(HeroBagTest, EquipmentGainKeepsWideValues) {
  MainPlayer& p = Login(Json::parse(kHeroPlayer));
  Push(EventTag::bag_equip_update, R"({"e1": {"tid": 3, "owner": 8000000000, "attr": {"charm": 9000000000}}})");
  ASSERT_TRUE(p.equip_bag.has_value());
  EXPECT_EQ(p.equip_bag->TryGetValue("e1")->owner, 8000000000);
  EXPECT_EQ(p.equip_bag->TryGetValue("e1")->attr.charm, 9000000000);
}

}  // namespace
}  // namespace hm::test
