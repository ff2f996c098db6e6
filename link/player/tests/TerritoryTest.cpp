#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using TerritoryTest = PlayerFixture;

const char* kTerritoryPlayer = R"({"id": 7,
  "grids": {"[1,1]": {"id": 1, "level": 2}, "[2,2]": {"id": 2}, "[3,3]": {"id": 3}},
  "groupGrids": {"[5,5]": {"id": 5}},
  "map_mark": {"[8,8]": {"desc": "home", "ts": 1}}})";

struct GridCase {
  const char* name;
  EventTag tag;
  const char* payload;
  std::vector<std::string> ownKeys;    // grids afterwards, in order
  std::vector<std::string> groupKeys;  // groupGrids afterwards, in order
  std::vector<std::string> events;
  std::vector<std::string> eventKeys;
  std::vector<std::string> sceneCalls;
};

std::vector<std::string> Keys(const PlayerMap<Grid>& map) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : map) keys.push_back(k);
  return keys;
}

TEST_F(TerritoryTest, GridPushes) {
  const GridCase cases[] = {
      {"add_grid tells the map about new cells only", EventTag::add_grid,
       R"({"[9,9]": {"id": 9}, "[1,1]": {"id": 11}})",
       {"[1,1]", "[2,2]", "[3,3]", "[9,9]"}, {"[5,5]"},
       {"GridChangedKey", "GridChangedKey"}, {"[9,9]", "[1,1]"}, {"[9,9]"}},
      {"add_grid skips a bad cell", EventTag::add_grid, R"({"[9,9]": {"id": "x"}, "[7,7]": {"id": 7}})",
       {"[1,1]", "[2,2]", "[3,3]", "[7,7]"}, {"[5,5]"}, {"GridChangedKey"}, {"[7,7]"}, {"[7,7]"}},
      {"grid_changed text value removes the cell", EventTag::grid_changed, R"({"[2,2]": "gone", "[3,3]": {"id": 30}})",
       {"[1,1]", "[3,3]"}, {"[5,5]"}, {"GridChangedKey", "GridChangedKey", "GridChanged"}, {"[2,2]", "[3,3]"}, {}},
      {"del_grid array removes silently", EventTag::del_grid, R"([[1, 1], ["3", "3"], [40, 40]])",
       {"[2,2]"}, {"[5,5]"}, {}, {}, {}},
      {"del_group_grid array changes nothing", EventTag::del_group_grid, R"([[5, 5]])",
       {"[1,1]", "[2,2]", "[3,3]"}, {"[5,5]"}, {}, {}, {}},
      {"chg_group_grid object updates", EventTag::chg_group_grid, R"({"[5,5]": "x", "[6,6]": {"id": 6}})",
       {"[1,1]", "[2,2]", "[3,3]"}, {"[6,6]"},
       {"GroupGridChangedKey", "GroupGridChangedKey", "GroupGridChanged"}, {"[5,5]", "[6,6]"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(kTerritoryPlayer));
    addGridCalls.clear();
    Push(c.tag, c.payload);
    EXPECT_EQ(Keys(p.grids), c.ownKeys);
    EXPECT_EQ(Keys(p.groupGrids), c.groupKeys);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(keys, c.eventKeys);
    EXPECT_EQ(addGridCalls, c.sceneCalls);
  }
}

TEST_F(TerritoryTest, AddGridReachesTheMapBeforeTheCellIsRecorded) {
  MainPlayer& p = Login(Json::parse(kTerritoryPlayer));
  bool heldWhenCalled = true;
  WorldMapHooks::Hooks scene;
  scene.OnAddGrid = [&](void* sender, AddGridArgsKey& e) {
    EXPECT_EQ(sender, &p);
    heldWhenCalled = p.grids.ContainsKey(e.Key());
  };
  WorldMapHooks::Set(std::move(scene));
  Push(EventTag::add_grid, R"({"[4,4]": {"id": 4, "giveup_end_time": 5000000000}})");
  EXPECT_FALSE(heldWhenCalled);
  EXPECT_EQ(p.GetGrid("[4,4]").giveup_end_time, 5000000000);
  EXPECT_EQ(p.GetGrid("[0,0]").id, 0);
  EXPECT_TRUE(p.GetGrid("[0,0]").hp_pool.is_null());
}

TEST_F(TerritoryTest, OwnMarks) {
  MainPlayer& p = Login(Json::parse(kTerritoryPlayer));
  Push(EventTag::add_map_mark, std::vector<Json>{Json::parse("[\"3\", 4]"), Json::parse(R"({"desc": "x", "ts": 9})")});
  EXPECT_TRUE(p.IsSign("[3,4]"));
  EXPECT_EQ(events, std::vector<std::string>{"MapMaskChanged"});
  Push(EventTag::add_map_mark, std::vector<Json>{Json::parse("[3, 4]"), Json::parse(R"({"desc": "y"})")});
  EXPECT_EQ(p.map_mark.TryGetValue("[3,4]")->desc, "y");
  Push(EventTag::del_map_mark, std::vector<Json>{Json::parse("[30, 40]")});
  EXPECT_EQ(events, std::vector<std::string>{"MapMaskChanged"});
  Push(EventTag::del_map_mark, std::vector<Json>{Json::parse("[8, 8]")});
  EXPECT_FALSE(p.IsSign("[8,8]"));
}

std::vector<Json> SetMark(Json pos, const char* title, Json type, Json duration, Json reminder) {
  return {std::move(pos), Json(title), std::move(type), Json("desc"), std::move(duration), std::move(reminder)};
}

TEST_F(TerritoryTest, GroupMarkSetFromTheItems) {
  const struct {
    const char* name;
    std::vector<Json> items;
    int64_t endTs;
    int type;
    bool reminder;
  } cases[] = {
      {"no duration", SetMark(Json::parse("[1,2]"), "t", Json("3"), Json("0"), Json("False")), 0, 3, false},
      {"duration 600", SetMark(Json::parse("[1,2]"), "t", Json(3), Json("600"), Json("true")), 1'700'000'600, 3, true},
      {"duration past 32 bits of seconds", SetMark(Json::parse("[1,2]"), "t", Json(1), Json(2147483647), Json(true)),
       1'700'000'000 + int64_t{2147483647}, 1, true},
      {"bad type is skipped", SetMark(Json::parse("[1,2]"), "t", Json("big"), Json(5), Json("true")), 1'700'000'005, 0,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(kTerritoryPlayer));
    Push(EventTag::group_set_mark, c.items);
    const GroupMark* mark = p.group_mark.TryGetValue("[1,2]");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->end_ts, c.endTs);
    EXPECT_EQ(mark->aid, 0);  // the duration never lands in aid
    EXPECT_EQ(mark->title, "t");
    EXPECT_EQ(mark->desc, "desc");
    EXPECT_EQ(mark->type, c.type);
    EXPECT_EQ(mark->is_reminder, c.reminder);
    EXPECT_EQ(events, std::vector<std::string>{"MapMaskChanged"});
  }
}

TEST_F(TerritoryTest, OneReminderAtATime) {
  MainPlayer& p = Login(Json::parse(R"({"id": 7, "group_mark": {
    "[1,1]": {"is_reminder": true}, "[2,2]": {"is_reminder": false}, "[3,3]": {"is_reminder": true}}})"));
  Push(EventTag::group_set_mark, SetMark(Json::parse("[4,4]"), "t", Json(1), Json(0), Json("true")));
  std::vector<std::string> reminders;
  for (const auto& [k, m] : p.group_mark)
    if (m.is_reminder) reminders.push_back(k);
  EXPECT_EQ(reminders, std::vector<std::string>{"[4,4]"});
  Push(EventTag::group_del_mark, std::vector<Json>{Json::parse("[4,4]")});
  EXPECT_FALSE(p.group_mark.ContainsKey("[4,4]"));
  EXPECT_EQ(events, std::vector<std::string>{"MapMaskChanged"});
}

TEST_F(TerritoryTest, ReminderLookup) {
  const struct {
    const char* name;
    int64_t firstEnd;  // relative to now, for mark [1,1]
    std::optional<std::string> key;
  } cases[] = {
      {"ends in 1800 s", 1800, "[1,1]"},
      {"ends in 1801 s", 1801, std::nullopt},
      {"already past", -50, "[1,1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(pf::Cat(R"({"id": 7, "group_mark": {"[1,1]": {"title": "a", "end_ts": )",
                                              serverSeconds + c.firstEnd, "}}}")));
    const auto [key, mark] = p.GetReminderGroupMark();
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(mark.title, c.key ? "a" : "");
  }
  MainPlayer& p = Login(Json::parse(R"({"id": 7, "group_mark": {"[1,1]": {"end_ts": 0}}})"));
  EXPECT_EQ(p.GetReminderGroupMark().first, std::optional<std::string>("[1,1]"));
}

}  // namespace
}  // namespace hm::test
