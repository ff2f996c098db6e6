/*
 * Checks how pushes change a player that is already logged in, where the rules differ by route.
 * point_changed merges single members into the stored points, prop_changed replaces whole values
 * and fires events, and avatar_data replaces fields without events. A bad value is skipped, and
 * the rest of its push still applies. The table-driven tests log in again for each case, so no
 * case sees the state left by the one before.
 */
#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using PlayerDataMergeTest = PlayerFixture;

// The stored numbers all differ, so a value that lands in the wrong member or resource shows up.
const char* kStoredPoints = R"({"id": 7, "points": {
  "woods": {"cur": 10, "growth": 3, "limit": 100},
  "golds": {"cur": 20, "growth": 4, "limit": 200}}})";

// woods and golds hold the values expected after the push, in the order cur, growth, limit.
struct PointCase {
  const char* name;
  const char* payload;
  PointsValueDef woods;
  PointsValueDef golds;
  int pointsEvents;
  const char* log;  // expected error part, or null
};

TEST_F(PlayerDataMergeTest, PointChangedMergesMemberByMember) {
  // A member missing from the payload keeps its stored value: {"cur": 12} turns woods from 10, 3,
  // 100 into 12, 3, 100. A cur of -5 is stored as 0. The unknown name gems is logged and golds
  // still becomes 21. The push fires PointsChanged once, even when it names two resources.
  const PointCase cases[] = {
      {"cur only", R"({"woods": {"cur": 12}})", {12, 3, 100}, {20, 4, 200}, 1, nullptr},
      {"negative cur clamps", R"({"woods": {"cur": -5}})", {0, 3, 100}, {20, 4, 200}, 1, nullptr},
      {"growth only", R"({"woods": {"growth": 7}})", {10, 7, 100}, {20, 4, 200}, 1, nullptr},
      {"null value skipped", R"({"woods": null, "golds": {"limit": 300}})", {10, 3, 100}, {20, 4, 300}, 1, nullptr},
      {"unknown name skipped, rest applied", R"({"gems": {"cur": 1}, "golds": {"cur": 21}})", {10, 3, 100},
       {21, 4, 200}, 1, "不存在的资产类型：gems, 请检查！"},
      {"bad value skipped, rest applied", R"({"woods": {"cur": "x"}, "golds": {"cur": 22}})", {10, 3, 100},
       {22, 4, 200}, 1, "woods"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(kStoredPoints));
    Push(EventTag::point_changed, c.payload);
    EXPECT_EQ(p.points.woods.cur, c.woods.cur);
    EXPECT_EQ(p.points.woods.growth, c.woods.growth);
    EXPECT_EQ(p.points.woods.limit, c.woods.limit);
    EXPECT_EQ(p.points.golds.cur, c.golds.cur);
    EXPECT_EQ(p.points.golds.limit, c.golds.limit);
    EXPECT_EQ(std::count(events.begin(), events.end(), "PointsChanged"), c.pointsEvents);
    if (c.log != nullptr) {
      EXPECT_TRUE(LoggedError(c.log));
    }
  }
}

TEST_F(PlayerDataMergeTest, PointChangedReadsTheUpdateTimeFromText) {
  MainPlayer& p = Login(Json::parse(kStoredPoints));
  // The time in milliseconds needs 64 bits and may come as text or as a number. The second push
  // shows that a smaller value also replaces the stored one, with no check that time moves
  // forward.
  Push(EventTag::point_changed, R"({"last_update_ts": "1700000000123"})");
  EXPECT_EQ(p.points.last_update_ts, 1700000000123);
  Push(EventTag::point_changed, R"({"last_update_ts": 55})");
  EXPECT_EQ(p.points.last_update_ts, 55);
}

TEST_F(PlayerDataMergeTest, PropChangedFiresPerKeyInOrder) {
  // Each key that is heard fires its own event, with no merging: name and icon give
  // PlayerPersonalInfoChanged twice, and points and power give PointsChanged twice. The silent
  // keys are applied or ignored without an event, and a value that cannot be read fires none.
  const struct {
    const char* name;
    const char* payload;
    std::vector<std::string> events;
  } cases[] = {
      {"name and icon", R"({"icon": 4, "name": "Bo"})", {"PlayerPersonalInfoChanged", "PlayerPersonalInfoChanged"}},
      {"points and power", R"({"power": 9, "points": {}})", {"PointsChanged", "PointsChanged"}},
      {"map marks and rewards", R"({"occupy_rewards": {}, "map_mark": {"[1,2]": {"desc": "d", "ts": 3}}})",
       {"MapMaskChanged", "OccupyRewardChanged"}},
      {"silent keys", R"({"desc": "hi", "gid": 5, "applying_groups": [1], "city_pos": [4, 5, 6], "other": 1})", {}},
      {"tutorial", R"({"tutorial": [3]})", {"TutorialChanged"}},
      {"heros", R"({"heros": {"9": {"tid": 1}}})", {"HeroChanged"}},
      {"bad power skipped, icon applied", R"({"power": "x", "icon": 2})", {"PlayerPersonalInfoChanged"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Login(Json::parse(kStoredPoints));
    Push(EventTag::prop_changed, c.payload);
    EXPECT_EQ(events, c.events);
  }
  // The instance is now the one from the last case, where power held text: it kept its default 0
  // while icon took 2.
  MainPlayer& p = *MainPlayer::Instance();
  EXPECT_EQ(p.icon, 2);
  EXPECT_EQ(p.power, 0);
}

TEST_F(PlayerDataMergeTest, PropChangedReplacesWholeRecords) {
  MainPlayer& p = Login(Json::parse(kStoredPoints));
  // Unlike point_changed, this route does not merge. woods is stored with cur 5 and its growth and
  // limit drop from 3 and 100 to 0, and golds, missing from the payload, is reset too. Of the
  // three city_pos numbers only the first two are kept.
  Push(EventTag::prop_changed, R"({"points": {"woods": {"cur": 5}}, "city_pos": [4, 5, 6], "desc": "hi"})");
  EXPECT_EQ(p.points.woods.cur, 5);
  EXPECT_EQ(p.points.woods.growth, 0);
  EXPECT_EQ(p.points.woods.limit, 0);
  EXPECT_EQ(p.points.golds.cur, 0);
  EXPECT_EQ(p.city_pos, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(p.desc, "hi");
}

TEST_F(PlayerDataMergeTest, NullTextsAreLeftAbsent) {
  // A null text empties the field when it comes through prop_changed or a direct UpdateAvatarData
  // call, but an avatar_data push skips null and keeps the old text. A number sent for the name is
  // stored as its text, "12".
  const struct {
    const char* name;
    // Cases that go through the bus ignore the parameter, since the push finds the subscribed
    // player itself.
    std::function<void(MainPlayer&)> apply;
    const char* expectedName;
    const char* expectedDesc;
  } cases[] = {
      {"personal data name", [this](MainPlayer&) { Push(EventTag::prop_changed, R"({"name": null})"); }, "", "about"},
      {"personal data desc", [this](MainPlayer&) { Push(EventTag::prop_changed, R"({"desc": null})"); }, "Ann", ""},
      {"personal data number", [this](MainPlayer&) { Push(EventTag::prop_changed, R"({"name": 12})"); }, "12", "about"},
      {"avatar name", [](MainPlayer& p) { p.UpdateAvatarData("name", Json()); }, "", "about"},
      {"avatar push skips null", [this](MainPlayer&) { Push(EventTag::avatar_data, R"({"name": null})"); }, "Ann",
       "about"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(R"({"id": 7, "name": "Ann", "desc": "about"})"));
    c.apply(p);
    EXPECT_EQ(p.name, c.expectedName);
    EXPECT_EQ(p.desc, c.expectedDesc);
  }
}

TEST_F(PlayerDataMergeTest, AvatarDataReplacesFieldsWithoutEvents) {
  MainPlayer& p = Login(Json::parse(R"({"id": 7, "groupGrids": {"[0,0]": {"id": 1}}})"));
  Push(EventTag::avatar_data, R"({
    "name": "Cy", "gid": 42, "power": 8, "groupGrids": {"[9,9]": {"id": 9}},
    "group_grids": {"[5,5]": {"id": 5}}, "group_map_mark": {"[1,1]": {"title": "t", "end_ts": 3}},
    "troops": {"3": {"guid": 3}}, "": 1, "grids_limit": null, "city_pos": [1, 2]})");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(p.name, "Cy");
  EXPECT_EQ(p.gid, 42);
  EXPECT_EQ(p.power, 8);
  // The group cells are taken from group_grids, so [5,5] is the only one left: the [0,0] from the
  // login is replaced, and the [9,9] sent under groupGrids does not appear.
  EXPECT_EQ(p.groupGrids.Count(), 1);
  EXPECT_TRUE(p.groupGrids.ContainsKey("[5,5]"));
  EXPECT_EQ(p.group_mark.TryGetValue("[1,1]")->title, "t");
  EXPECT_TRUE(p.troops->ContainsKey("3"));
  EXPECT_EQ(p.city_pos, (std::vector<int32_t>{1, 2}));
}

TEST_F(PlayerDataMergeTest, OnePointValueFiresOnlyOnChange) {
  MainPlayer& p = Login(Json::parse(kStoredPoints));
  // Login does not clear the recorded lists, so they are emptied before checking that no event was
  // heard.
  ClearHeard();
  // The stored cur is already 10, so nothing may fire. The bus has to be drained before looking,
  // because a queued event would otherwise go unnoticed.
  p.UpdatePoints("woods", 10);
  bus.Drain();
  EXPECT_TRUE(events.empty());
  p.UpdatePoints("woods", 11);
  bus.Drain();
  EXPECT_EQ(events, std::vector<std::string>{"PointsChanged"});
  EXPECT_EQ(p.points.woods.cur, 11);
  EXPECT_EQ(p.points.woods.limit, 100);
}

TEST_F(PlayerDataMergeTest, TrialValuesFillThePool) {
  // The scripted Lua answers are looked up by the full chunk text, so this has to match the code
  // that the handler runs character for character.
  const std::string maxChunk =
      "return GameConfig:GetInstance():GetConfig(\"parameters\", \"Active_Tower_MaxExp\")";
  // The pool share is acc_exp divided by the configured maximum, capped at 1: 50 / 200 gives 0.25
  // and 50 / 40 is cut to 1. A maximum of 0 counts as full. Without a Lua answer the handler stops
  // before it reads the gold count, so that stays 0 although the payload says 3.
  const struct {
    const char* name;
    const char* payload;
    std::optional<Json> maxExp;
    float percent;
    int goldTimes;
  } cases[] = {
      {"quarter", R"({"acc_exp": 50, "gold_monster_used_times": 3})", Json(200), 0.25f, 3},
      {"capped at one", R"({"acc_exp": "50"})", Json("40"), 1.0f, 0},
      {"zero maximum", R"({"acc_exp": 5})", Json(0), 1.0f, 0},
      {"no Lua answer ends the handler", R"({"acc_exp": 50, "gold_monster_used_times": 3})", std::nullopt,
       0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(R"({"id": 1})"));
    // Drops the previous case's maximum, or the case without an answer would still find one.
    luaResults.clear();
    if (c.maxExp) luaResults[maxChunk] = *c.maxExp;
    Push(EventTag::trial_changed, c.payload);
    EXPECT_FLOAT_EQ(p.TrialExpPoolPercent(), c.percent);
    EXPECT_EQ(p.GoldMonsterUsedTimes(), c.goldTimes);
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(PlayerDataMergeTest, BuildConfigIsTheFirstOwnedRowOfTheType) {
  // Row 101 gets type 1, which CityHall asks for below, and rows 102 and 103 get type 2, which
  // WareHouse asks for.
  for (int id : {101, 102, 103}) {
    buildingRows[id].id = id;
    buildingRows[id].buildType = id == 101 ? 1 : 2;
  }
  MainPlayer& p = Login(Json::parse(R"({"id": 1, "buildings": {"edifice": [101, 103, 102]}})"));
  ASSERT_NE(p.GetBuildConfig(CityBuildType::WareHouse), nullptr);
  // The order of the owned list decides and not the id: in 101, 103, 102 the first row of type 2
  // is 103.
  EXPECT_EQ(p.GetBuildConfig(CityBuildType::WareHouse)->id, 103);
  EXPECT_EQ(p.GetBuildConfig(CityBuildType::CityHall)->id, 101);
  EXPECT_EQ(p.GetBuildConfig(CityBuildType::Mart), nullptr);
  // The list is passed as JSON text and replaces the old one, so 102 becomes the first match. The
  // second call below leaves the list as it is.
  p.UpdateBuildingEdifice("[102]");
  EXPECT_EQ(p.GetBuildConfig(CityBuildType::WareHouse)->id, 102);
  p.UpdateBuildingEdifice("");
  EXPECT_EQ(p.buildings.edifice, std::vector<int32_t>{102});
}

TEST_F(PlayerDataMergeTest, ChangedNameTakesTheText) {
  MainPlayer& p = Login(Json::parse(R"({"id": 1, "name": "A"})"));
  Push(EventTag::data_change_name, R"("Zed")");
  EXPECT_EQ(p.name, "Zed");
  // One update comes from the login and one from the rename. Unlike a name sent through
  // prop_changed, this push fires no player event.
  EXPECT_EQ(sdkUpdates, 2);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace hm::test
