/*
 * Checks LogicHelper queries and related MainPlayer questions, from resource ids and city cells to
 * group control, protection times and tutorial progress. Where a test needs a player it logs one
 * in from a small JSON object, sets outside inputs such as the clock, configuration rows, Lua
 * answers or world-map hooks, and compares the answers. Many rows sit on a boundary or use a zero,
 * missing or oversized value.
 */
#include "link/player/LogicHelper.h"
#include "link/player/tests/PlayerFixture.h"
#include "worldmap/cells/Tiled.h"

namespace hm::test {
namespace {

using LogicHelperTest = PlayerFixture;

// The match is exact and case-sensitive; an empty or unknown name, "Woods" included, falls back to
// 1, the id of ruby.
TEST(LogicHelperStatic, Res2Id) {
  const std::pair<const char*, int> cases[] = {
      {"ruby", 1},  {"crystals", 2}, {"sapphire", 3},     {"woods", 4},   {"golds", 5}, {"irons", 6},
      {"foods", 7}, {"scrolls", 8},  {"skill_points", 9}, {"exploit", 10}, {"", 1},     {"Woods", 1},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(LogicHelper::Res2Id(name), id) << name;
}

// Each resource holds a different amount, so reading the wrong one shows up. PT_BOOK answers 0
// although scrolls holds 8, and PT_FIGHT_POINT reads exploit, while the raw types 10 and 11 answer
// 0.
TEST_F(LogicHelperTest, PointByType) {
  MainPlayer& p = Login(Json::parse(R"({"id": 1, "points": {
    "ruby": {"cur": 1}, "crystals": {"cur": 2}, "sapphire": {"cur": 3}, "woods": {"cur": 4}, "golds": {"cur": 5},
    "irons": {"cur": 6}, "foods": {"cur": 7}, "scrolls": {"cur": 8}, "skill_points": {"cur": 9},
    "exploit": {"cur": 10}}})"));
  const std::pair<int, int> cases[] = {{PT_NONE, 0}, {PT_RUBY, 1},          {PT_CRYSTALS, 2}, {PT_SAPPHIRE, 3},
                                       {PT_WOODS, 4}, {PT_GOLDS, 5},         {PT_IRONS, 6},    {PT_FOODS, 7},
                                       {PT_BOOK, 0},  {PT_SKILL_POINTS, 9}, {10, 0},          {11, 0},
                                       {PT_FIGHT_POINT, 10}, {-1, 0}};
  for (const auto& [type, cur] : cases) EXPECT_EQ(p.GetPointByType(type), cur) << type;
  EXPECT_EQ(p.GetPointByType(PT_FIGHT_POINT), 10);
}

// The empty cell lies one row below the city's y, and its column shift depends on that row's
// parity: x - 1 for an odd city y (10,7 gives 9,6), x - 2 for an even one (10,8 gives 8,7). The
// row with y = -1 matters because -1 % 2 is -1 in C++, so a parity test against 1 would miss it.
TEST_F(LogicHelperTest, TutorialEmptyCellBesideTheCity) {
  const struct {
    int cx, cy, x, y;
    bool empty;
  } cases[] = {
      {10, 7, 9, 6, true},   {10, 7, 8, 6, false}, {10, 8, 8, 7, true},    {10, 8, 9, 7, false},
      {10, 7, 9, 7, false},  {10, -1, 9, -2, true}, {10, -2, 8, -3, true}, {10, -2, 9, -3, false},
      {0, 0, -2, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pf::Cat(c.cx, ",", c.cy, " -> ", c.x, ",", c.y));
    Login(Json::parse(pf::Cat(R"({"id": 1, "city_pos": [)", c.cx, ",", c.cy, "]}")));
    EXPECT_EQ(LogicHelper::IsTutorialEmptyTiled(c.x, c.y), c.empty);
  }
}

TEST_F(LogicHelperTest, CityPosition) {
  Login(Json::parse(R"({"id": 1, "city_pos": [4, 5]})"));
  const std::vector<int32_t> same{4, 5}, other{4, 6}, longer{4, 5, 0};
  EXPECT_TRUE(LogicHelper::PlayerCityPosCompare(&same));
  EXPECT_FALSE(LogicHelper::PlayerCityPosCompare(&other));
  // A matching prefix is not enough; the lengths must agree too.
  EXPECT_FALSE(LogicHelper::PlayerCityPosCompare(&longer));
  EXPECT_FALSE(LogicHelper::PlayerCityPosCompare(nullptr));
  // Without a stored city position, even a well-formed pair must compare false.
  Login(Json::parse(R"({"id": 1})"));
  EXPECT_FALSE(LogicHelper::PlayerCityPosCompare(&same));
}

TEST_F(LogicHelperTest, GroupIdentity) {
  MainPlayer& solo = Login(Json::parse(R"({"id": 1, "gid": 0, "applying_groups": [3, 0]})"));
  // A gid of 0 means no group, so it must not match the player's own 0, nor the 0 in the list of
  // applications.
  EXPECT_FALSE(solo.IsSameGroup(0));
  EXPECT_TRUE(solo.IsApplyingGroup(3));
  EXPECT_FALSE(solo.IsApplyingGroup(0));
  EXPECT_FALSE(solo.IsFriendly(0));
  EXPECT_TRUE(solo.IsSelf(1));
  Tiled occupied;
  occupied.Status = TiledStatus::Occupied;
  EXPECT_TRUE(solo.IsGroupOccupy(&occupied));
  occupied.Status = TiledStatus::Control;
  EXPECT_FALSE(solo.IsGroupOccupy(&occupied));
  EXPECT_FALSE(solo.IsGroupOccupy(nullptr));

  MainPlayer& member = Login(Json::parse(R"({"id": 1, "gid": 9000000000})"));
  EXPECT_TRUE(member.IsSameGroup(9000000000));
  EXPECT_FALSE(member.IsSameGroup(0));
}

TEST_F(LogicHelperTest, GroupControl) {
  std::map<int, int64_t> regionUnits{{4, 77}, {5, 0}};
  WorldMapHooks::Hooks scene;
  // Answers as the scene does: 77 for region 4, 0 for the unowned region 5, and -1 for others such
  // as 0 and 9.
  scene.GetRegionUnit = [&](int region) {
    auto it = regionUnits.find(region);
    return it == regionUnits.end() ? int64_t{-1} : it->second;
  };
  WorldMapHooks::Set(std::move(scene));
  // The player's id is 1, so owner 1 marks an own cell. A non-zero building group decides ahead of
  // the controller's, and a player with gid 0 must not match a controller or region that also
  // reads 0.
  const struct {
    const char* name;
    int64_t playerGid;
    int owner;
    int64_t controllerGid;
    int64_t buildingGid;
    int region;
    bool controlled;
  } cases[] = {
      {"own cell", 0, 1, 0, 0, 0, true},
      {"group cell by controller", 77, 2, 77, 0, 0, true},
      {"building group wins over controller", 77, 2, 66, 77, 0, true},
      {"building group of another", 77, 2, 77, 66, 0, false},
      {"region held by the group", 77, 2, 0, 0, 4, true},
      {"no group matches an unheld cell", 0, 2, 0, 0, 0, false},
      {"region unit 0 never matches", 0, 2, 0, 0, 5, false},
      {"region without unit", 77, 2, 0, 0, 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Login(Json::parse(pf::Cat(R"({"id": 1, "gid": )", c.playerGid, "}")));
    Tiled cell;
    cell.contorller.OwnerId = c.owner;
    cell.contorller.Gid = c.controllerGid;
    cell.building.gid = c.buildingGid;
    cell.i32Region = c.region;
    EXPECT_EQ(LogicHelper::IsGroupControl(&cell), c.controlled);
  }
}

TEST_F(LogicHelperTest, Protection) {
  // Times are in milliseconds, but the boundary falls on a whole second: 1'700'000'000'999 is not
  // yet protected and 1'700'000'001'000 is.
  const struct {
    int64_t protectedTime;
    bool isProtected;
  } cases[] = {
      {1'700'000'000'000, false},
      {1'700'000'000'999, false},
      {1'700'000'001'000, true},
      {0, false},
  };
  Tiled cell;
  for (const auto& c : cases) {
    cell.building.protected_time = c.protectedTime;
    EXPECT_EQ(LogicHelper::IsProtected(&cell), c.isProtected) << c.protectedTime;
  }
}

TEST_F(LogicHelperTest, NoviceProtection) {
  // Row 1 gives the length in hours: 48 * 3600 = 172800 seconds, with the last second still
  // inside. A clock slightly before the join time also counts as inside.
  noviceBuffs[1].value = {48};
  MainPlayer& p = Login(Json::parse(R"({"id": 1})"));
  // The last row guards the width of the difference: 3'000'000'000 cut to 32 signed bits would be
  // negative and wrongly look inside.
  const std::pair<int64_t, bool> cases[] = {
      {0, true}, {172800, true}, {172801, false}, {-5, true}, {int64_t{3'000'000'000}, false}};
  joinTime = 1'000'000'000'000;  // beyond 32 bits
  for (const auto& [sinceJoin, inside] : cases) {
    serverSeconds = joinTime + sinceJoin;
    EXPECT_EQ(p.IsInNoviceProtection(), inside) << sinceJoin;
  }
  // The limit becomes 3'600'000'000 seconds, above the 3'000'000'000 elapsed; wrapped to 32 bits
  // it would be negative and the answer would flip.
  noviceBuffs[1].value = {1'000'000};  // hours * 3600 passes 32 bits
  serverSeconds = joinTime + 3'000'000'000;
  EXPECT_TRUE(p.IsInNoviceProtection());
  noviceBuffs.clear();
  EXPECT_FALSE(p.IsInNoviceProtection());
}

TEST_F(LogicHelperTest, TutorialProgress) {
  MainPlayer& p = Login(Json::parse(R"({"id": 1, "tutorial": [3, 5]})"));
  EXPECT_TRUE(p.IsTutorialCompleted(5));
  EXPECT_FALSE(p.IsTutorialCompleted(4));

  // The id may be a number or numeric text. A missing row, or an id that is zero, negative or
  // unreadable, means there is nothing to wait for; otherwise the id must be in the player's
  // tutorial list, here 3 and 5.
  const struct {
    const char* name;
    std::optional<Json> monsterFight;  // Tutorial_Monster_Fight_Id
    bool over;
  } cases[] = {
      {"missing row", std::nullopt, true},
      {"zero", Json(0), true},
      {"negative text", Json("-4"), true},
      {"completed", Json("5"), true},
      {"not completed", Json(4), false},
      {"bad text reads as 0", Json("x"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous row's parameter so that the missing-row case really finds none.
    parameters.clear();
    if (c.monsterFight) parameters["Tutorial_Monster_Fight_Id"].parameter = *c.monsterFight;
    EXPECT_EQ(p.IsTutorialFakeEntityOver(), c.over);
    // This query depends on a different parameter, which stays absent in the loop; 6, set
    // afterwards, is not in the list and turns it false.
    EXPECT_TRUE(p.IsContinueTutorialOver());
  }
  parameters["Tutorial_Continue_Final_Id"].parameter = Json(6);
  EXPECT_FALSE(p.IsContinueTutorialOver());
}

TEST_F(LogicHelperTest, LuaQueries) {
  Login(Json::parse(R"({"id": 1})"));
  MainPlayer& p = *MainPlayer::Instance();
  EXPECT_FALSE(LogicHelper::IsSystemUnlock(FuncType::CHAT));  // Lua answers nothing
  // The key is the exact chunk text the query must build, so these lines also pin the ids 13 for
  // CHAT and 9 for BATTLE_REPORT.
  luaResults["return FuncUnlockManager:GetInstance():IsFuncUnlock(13)"] = true;
  luaResults["return FuncUnlockManager:GetInstance():IsFuncUnlock(9)"] = 1;  // not a boolean
  EXPECT_TRUE(LogicHelper::IsSystemUnlock(FuncType::CHAT));
  // Only a JSON boolean counts as an answer; the number 1 is not taken as true.
  EXPECT_FALSE(LogicHelper::IsSystemUnlock(FuncType::BATTLE_REPORT));
  EXPECT_FALSE(p.IsTutorialStepCompleted(4, 2));
  luaResults["return TutorialManager:GetInstance():IsTutorialStepCompleted(4, 2)"] = true;
  EXPECT_TRUE(p.IsTutorialStepCompleted(4, 2));
}

}  // namespace
}  // namespace hm::test
