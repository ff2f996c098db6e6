/*
 * Covers the land and map marks of a player: own and group cells, own marks, and group marks with
 * their reminder. Each test logs in with known contents, sends one or more pushes and compares the
 * resulting maps with the events heard. Maps are turned into key lists, so the comparison covers
 * the order of entries as well as their presence. Positions arrive as arrays of numbers or texts
 * and are stored under keys such as [3,4], without a space.
 */
#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using TerritoryTest = PlayerFixture;

const char* kTerritoryPlayer = R"({"id": 7,
  "grids": {"[1,1]": {"id": 1, "level": 2}, "[2,2]": {"id": 2}, "[3,3]": {"id": 3}},
  "groupGrids": {"[5,5]": {"id": 5}},
  "map_mark": {"[8,8]": {"desc": "home", "ts": 1}}})";

// One push and its full outcome: both maps, the bus events, the keys those events carried and the
// direct calls to the scene.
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

// Keeps the map's own order, so a cell that moved makes the comparison fail.
std::vector<std::string> Keys(const PlayerMap<Grid>& map) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : map) keys.push_back(k);
  return keys;
}

TEST_F(TerritoryTest, GridPushes) {
  // In the first case [1,1] is already held, so it keeps its place and fires its key event, but
  // the scene hears only of the new [9,9]. A changed push fires one event per key and then a
  // single one for the whole, and a text in place of a cell removes it. del_grid accepts ["3",
  // "3"] as [3,3], ignores the unknown [40,40] and fires nothing. The same array form sent as
  // del_group_grid leaves the group cells alone.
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
    // Push does not clear this list, so calls made since the previous case have to be dropped by
    // hand.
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
  // Starts as true so that the test also fails if the hook is never called.
  bool heldWhenCalled = true;
  // Replaces the fixture's scene hooks. The lambda refers to locals of this test, and the
  // fixture's TearDown removes it before anything else could call it.
  WorldMapHooks::Hooks scene;
  scene.OnAddGrid = [&](void* sender, AddGridArgsKey& e) {
    EXPECT_EQ(sender, &p);
    heldWhenCalled = p.grids.ContainsKey(e.Key());
  };
  WorldMapHooks::Set(std::move(scene));
  Push(EventTag::add_grid, R"({"[4,4]": {"id": 4, "giveup_end_time": 5000000000}})");
  EXPECT_FALSE(heldWhenCalled);
  // The end time does not fit in 32 bits and must arrive whole. An unknown key gives a default
  // cell with id 0 and a null hp_pool, so callers cannot tell from the call alone that it is
  // missing.
  EXPECT_EQ(p.GetGrid("[4,4]").giveup_end_time, 5000000000);
  EXPECT_EQ(p.GetGrid("[0,0]").id, 0);
  EXPECT_TRUE(p.GetGrid("[0,0]").hp_pool.is_null());
}

TEST_F(TerritoryTest, OwnMarks) {
  MainPlayer& p = Login(Json::parse(kTerritoryPlayer));
  // The mark comes as two items, position and contents. The mixed "3" and 4 have to end up under
  // the same key as the plain numbers of the second push.
  Push(EventTag::add_map_mark, std::vector<Json>{Json::parse("[\"3\", 4]"), Json::parse(R"({"desc": "x", "ts": 9})")});
  EXPECT_TRUE(p.IsSign("[3,4]"));
  EXPECT_EQ(events, std::vector<std::string>{"MapMaskChanged"});
  Push(EventTag::add_map_mark, std::vector<Json>{Json::parse("[3, 4]"), Json::parse(R"({"desc": "y"})")});
  // Adding at a held position overwrites the mark, and contents without a ts are accepted.
  EXPECT_EQ(p.map_mark.TryGetValue("[3,4]")->desc, "y");
}

TEST_F(TerritoryTest, OwnMarkDeletion) {
  // A readable position fires the event even when no mark is there, and this is not an error. An
  // absent or null position is ignored in silence, while one that is present but malformed is
  // logged and changes nothing.
  const struct {
    const char* name;
    std::vector<Json> items;
    std::vector<std::string> marks;  // map_mark afterwards
    std::vector<std::string> events;
    bool logged;
  } cases[] = {
      {"held position", {Json::parse("[8, 8]")}, {}, {"MapMaskChanged"}, false},
      {"position as texts", {Json::parse(R"(["8", "8"])")}, {}, {"MapMaskChanged"}, false},
      {"position without a mark", {Json::parse("[30, 40]")}, {"[8,8]"}, {"MapMaskChanged"}, false},
      {"no payload", {}, {"[8,8]"}, {}, false},
      {"null position", {Json()}, {"[8,8]"}, {}, false},
      {"one coordinate", {Json::parse("[8]")}, {"[8,8]"}, {}, true},
      {"not a position", {Json::parse(R"({"x": 8})")}, {"[8,8]"}, {}, true},
      {"coordinate no number", {Json::parse(R"(["a", 8])")}, {"[8,8]"}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainPlayer& p = Login(Json::parse(kTerritoryPlayer));
    Push(EventTag::del_map_mark, c.items);
    std::vector<std::string> marks;
    for (const auto& [k, m] : p.map_mark) marks.push_back(k);
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(LoggedError("[MainPlayer.OnDelMark]"), c.logged);
  }
}

// Builds the payload in the order the handler reads it: position, title, type, description,
// duration, reminder. The description is fixed, since no case varies it.
std::vector<Json> SetMark(Json pos, const char* title, Json type, Json duration, Json reminder) {
  return {std::move(pos), Json(title), std::move(type), Json("desc"), std::move(duration), std::move(reminder)};
}

TEST_F(TerritoryTest, GroupMarkSetFromTheItems) {
  // The end time is the server time plus the duration, so 600 gives 1,700,000,600, but a duration
  // of 0 stays 0 and means no end. With 2147483647 the sum is 3,847,483,647, which needs 64-bit
  // arithmetic. Numbers may be texts with spaces or a plus sign, and the flag may be a boolean or
  // a text such as "False".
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
      {"position and numbers as texts", SetMark(Json::parse(R"(["1", "2"])"), "t", Json(" 4 "), Json("+5"), Json(false)),
       1'700'000'005, 4, false},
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

// A malformed item must not leave a mark behind: end_ts 0 would read as a reminder without end.
TEST_F(TerritoryTest, MalformedGroupMarkStoresAndFiresNothing) {
  // Each case spoils one item and expects its name in the error. 1.5 is refused as a type and not
  // rounded, 2^40 is too large for a 32-bit duration, and the case with a missing duration sends
  // only four items.
  const struct {
    const char* name;
    std::vector<Json> items;
    const char* log;
  } cases[] = {
      {"position with one coordinate", SetMark(Json::parse("[1]"), "t", Json(3), Json(600), Json(true)), "position"},
      {"position not an array", SetMark(Json("1,2"), "t", Json(3), Json(600), Json(true)), "position"},
      {"coordinate no number", SetMark(Json::parse(R"(["x", 2])"), "t", Json(3), Json(600), Json(true)), "position"},
      {"type no number", SetMark(Json::parse("[1,2]"), "t", Json("big"), Json(600), Json(true)), "type"},
      {"type a fraction", SetMark(Json::parse("[1,2]"), "t", Json(1.5), Json(600), Json(true)), "type"},
      {"type null", SetMark(Json::parse("[1,2]"), "t", Json(), Json(600), Json(true)), "type"},
      {"duration no number", SetMark(Json::parse("[1,2]"), "t", Json(3), Json("soon"), Json(true)), "duration"},
      {"duration beyond 32 bits", SetMark(Json::parse("[1,2]"), "t", Json(3), Json(int64_t{1} << 40), Json(true)),
       "duration"},
      {"duration missing", {Json::parse("[1,2]"), Json("t"), Json(3), Json("desc")}, "duration"},
      {"reminder no flag", SetMark(Json::parse("[1,2]"), "t", Json(3), Json(600), Json("maybe")), "reminder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored reminder shows whether the handler checks all items first: clearing old reminders
    // before a bad item is found would lose it.
    MainPlayer& p = Login(Json::parse(R"({"id": 7, "group_mark": {"[9,9]": {"title": "old", "is_reminder": true}}})"));
    Push(EventTag::group_set_mark, c.items);
    // This local hides the fixture's list of the same name.
    std::vector<std::string> keys;
    for (const auto& [k, m] : p.group_mark) keys.push_back(k);
    EXPECT_EQ(keys, std::vector<std::string>{"[9,9]"});
    EXPECT_TRUE(p.group_mark.TryGetValue("[9,9]")->is_reminder);  // the old reminder stays
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(LoggedError(pf::Cat("[MainPlayer.OnSetGroupMark] Bad value for key:", c.log)));
  }
}

// The login accepts two reminders at once; it is setting a new one that clears the flag on all the
// others. Those marks stay in the map and lose only the flag.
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
  // Push clears the list first, so this is the event of the deletion alone.
  EXPECT_EQ(events, std::vector<std::string>{"MapMaskChanged"});
}

TEST_F(TerritoryTest, ReminderLookup) {
  // A mark is found when it ends at most 1800 seconds from now: 1800 still counts and 1801 does
  // not. There is no lower limit, so an end 50 seconds in the past is found as well.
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
    // The offset is turned into an absolute time, so 1800 becomes 1,700,001,800 with the fixture's
    // default clock.
    MainPlayer& p = Login(Json::parse(pf::Cat(R"({"id": 7, "group_mark": {"[1,1]": {"title": "a", "end_ts": )",
                                              serverSeconds + c.firstEnd, "}}}")));
    const auto [key, mark] = p.GetReminderGroupMark();
    EXPECT_EQ(key, c.key);
    // When nothing qualifies the key is empty and the mark is a default one, so callers should
    // test the key and not the mark.
    EXPECT_EQ(mark.title, c.key ? "a" : "");
  }
  // An end_ts of 0 means the mark has no end, and it is found whatever the clock says.
  MainPlayer& p = Login(Json::parse(R"({"id": 7, "group_mark": {"[1,1]": {"end_ts": 0}}})"));
  EXPECT_EQ(p.GetReminderGroupMark().first, std::optional<std::string>("[1,1]"));
}

}  // namespace
}  // namespace hm::test
